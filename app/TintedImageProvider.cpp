#include "app/TintedImageProvider.h"

#include <QColor>
#include <QPainter>

namespace {
constexpr char kPictureFolder[] = "images/";

// The picture at its own size; asked for a larger one (a screen of device pixel ratio above 1), its
// twice-size copy ("name@2x.png") where there is one, so that it is scaled down rather than up.
QImage loadPicture(const QString& path, const QSize& requestedSize)
{
    QImage image(QStringLiteral(":/") + path);
    if (image.isNull() || !requestedSize.isValid()
        || (requestedSize.width() <= image.width() && requestedSize.height() <= image.height())) {
        return image;
    }
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const QImage sharper(QStringLiteral(":/") + path.left(dot) + QStringLiteral("@2x")
                         + path.mid(dot));
    return sharper.isNull() ? image : sharper;
}
} // namespace

TintedImageProvider::TintedImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage TintedImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const int slash = id.indexOf(QLatin1Char('/'));
    const QColor color(QLatin1Char('#') + id.left(slash));
    const QString path = id.mid(slash + 1);
    QImage image;
    if (slash > 0 && color.isValid() && path.startsWith(QLatin1String(kPictureFolder))
        && !path.contains(QLatin1String(".."))) {
        image = loadPicture(path, requestedSize);
    }
    if (!image.isNull()) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
        painter.end();
        if (requestedSize.isValid() && requestedSize != image.size()) {
            image = image.scaled(requestedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    if (size) {
        *size = image.size();
    }
    return image;
}
