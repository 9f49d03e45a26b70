#pragma once

#include <QQuickImageProvider>

// The interface's pictures in one colour, for renderers without shader effects: "image://tinted/
// <rrggbb or aarrggbb>/images/<file>" is the picture ":/images/<file>" with every pixel that is not
// transparent in that colour, its alpha kept, scaled to the requested size (from its "@2x" copy
// when the size asked for is larger than the picture). Anything else gives an empty image.
class TintedImageProvider : public QQuickImageProvider {
public:
    TintedImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
