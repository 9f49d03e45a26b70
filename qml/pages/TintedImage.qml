import QtQuick 2.12
import QtGraphicalEffects 1.12

// A picture drawn in one colour: every pixel that is not transparent takes `color`, keeping its alpha.
Image {
    id: image

    property color color: "white"

    layer.enabled: true
    layer.effect: ColorOverlay {
        color: image.color
    }
}
