import QtQuick 2.12
import QtGraphicalEffects 1.12

// A picture drawn in one colour: every pixel that is not transparent takes `color`, keeping its alpha.
// The software renderer has no shader effects: there the picture comes tinted from the program.
Item {
    id: root

    property url source
    property color color: "white"
    property alias fillMode: picture.fillMode

    readonly property bool shaderEffects: GraphicsInfo.api !== GraphicsInfo.Software

    implicitWidth: picture.implicitWidth
    implicitHeight: picture.implicitHeight

    Image {
        id: picture
        objectName: "picture"
        anchors.fill: parent
        source: root.shaderEffects || String(root.source).indexOf("qrc:/") !== 0
                ? root.source
                : "image://tinted/" + String(root.color).slice(1) + String(root.source).slice(4)
        layer.enabled: root.shaderEffects
        layer.effect: ColorOverlay {
            color: root.color
        }
    }
}
