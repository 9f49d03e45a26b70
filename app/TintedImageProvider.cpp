#include "app/TintedImageProvider.h"

#include <QColor>
#include <QPainter>

namespace {
constexpr char kPictureFolder[] = "images/";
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
        image.load(QStringLiteral(":/") + path);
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
