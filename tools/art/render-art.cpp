// Renders one SVG drawing to 8-bit RGBA PNGs of the drawing's own size and of twice its size
// (OUT@2x.png, which Qt picks on screens of device pixel ratio above 1), optionally with faint
// copies of both; or lays finished PNGs out on the window colour for a look at them.
//
//   pellora-render-art render DRAWING.svg OUT.png [FAINT.png]
//   pellora-render-art sheet OUT.png IMAGE.png...

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// The faint copies stand for devices that are not plugged in: the welcome page shows them at this
// alpha at most.
constexpr int kFaintAlpha = 26;
constexpr QRgb kWindowColour = qRgb(128, 79, 249);
constexpr int kSheetScale = 2;
constexpr int kSheetGap = 16;
// The device pixel ratios a picture is drawn for: 1 and 2 (1.5 screens use the sharper 2x copy).
constexpr int kScales[] = {1, 2};

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

bool save(const QImage& image, const QString& path)
{
    // ARGB32 (not premultiplied) makes the PNG writer emit colour type 6 at 8 bits per channel.
    if (!image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
        err() << "cannot write " << path << "\n";
        return false;
    }
    return true;
}

// Every pixel keeps its colour; its alpha is scaled down but never to 0, so the silhouette stays.
QImage faint(const QImage& source)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha == 0) {
                continue;
            }
            const int scaled = std::max(1, (alpha * kFaintAlpha + 127) / 255);
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), scaled);
        }
    }
    return image;
}

// PICTURE.png -> PICTURE@2x.png
QString atScale(const QString& path, int scale)
{
    if (scale == 1) {
        return path;
    }
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return path.left(dot) + QStringLiteral("@%1x").arg(scale) + path.mid(dot);
}

int render(const QStringList& args)
{
    if (args.size() < 2 || args.size() > 3) {
        err() << "usage: render DRAWING.svg OUT.png [FAINT.png]\n";
        return 2;
    }
    QSvgRenderer drawing(args.at(0));
    if (!drawing.isValid()) {
        err() << "cannot read " << args.at(0) << "\n";
        return 1;
    }
    for (const int scale : kScales) {
        QImage image(drawing.defaultSize() * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            drawing.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
        }
        if (!save(image, atScale(args.at(1), scale))) {
            return 1;
        }
        if (args.size() == 3 && !save(faint(image), atScale(args.at(2), scale))) {
            return 1;
        }
    }
    return 0;
}

int sheet(const QStringList& args)
{
    if (args.size() < 2) {
        err() << "usage: sheet OUT.png IMAGE.png...\n";
        return 2;
    }
    QList<QImage> images;
    int width = kSheetGap;
    int height = 0;
    for (int i = 1; i < args.size(); ++i) {
        const QImage image(args.at(i));
        if (image.isNull()) {
            err() << "cannot read " << args.at(i) << "\n";
            return 1;
        }
        images.append(image);
        width += image.width() * kSheetScale + kSheetGap;
        height = std::max(height, image.height() * kSheetScale);
    }
    QImage out(width, height + 2 * kSheetGap, QImage::Format_ARGB32);
    out.fill(kWindowColour);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    int x = kSheetGap;
    for (const QImage& image : qAsConst(images)) {
        painter.drawImage(
            QRect(x, kSheetGap, image.width() * kSheetScale, image.height() * kSheetScale), image);
        x += image.width() * kSheetScale + kSheetGap;
    }
    painter.end();
    return save(out, args.at(0)) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString mode = args.isEmpty() ? QString() : args.takeFirst();
    if (mode == QLatin1String("render")) {
        return render(args);
    }
    if (mode == QLatin1String("sheet")) {
        return sheet(args);
    }
    err() << "usage: pellora-render-art render DRAWING.svg OUT.png [FAINT.png]\n"
             "       pellora-render-art sheet OUT.png IMAGE.png...\n";
    return 2;
}
