import QtQuick 2.12
import QtGraphicalEffects 1.12

// A picture drawn in one colour: every pixel that is not transparent takes `color`, keeping its alpha.
// The software renderer has no shader effects: there the picture comes tinted from the program, asked
// for at the screen's pixel density so that a 2x screen gets the picture's 2x drawing.
Item {
    id: root

    property url source
    property color color: "white"
    property alias fillMode: picture.fillMode

    readonly property bool shaderEffects: GraphicsInfo.api !== GraphicsInfo.Software
    readonly property bool tintedByProgram: !shaderEffects && String(source).indexOf("qrc:/") === 0

    implicitWidth: picture.implicitWidth
    implicitHeight: picture.implicitHeight

    // The picture's own size, which the tinted copy is asked for (times the pixel density).
    Image {
        id: plain
        visible: false
        source: root.tintedByProgram ? root.source : ""
    }

    Image {
        id: picture
        objectName: "picture"
        anchors.fill: parent
        source: root.tintedByProgram
                ? "image://tinted/" + String(root.color).slice(1) + String(root.source).slice(4)
                : root.source
        sourceSize: root.tintedByProgram && plain.status === Image.Ready
                    ? Qt.size(plain.implicitWidth, plain.implicitHeight) : undefined
        layer.enabled: root.shaderEffects
        layer.effect: ColorOverlay {
            color: root.color
        }
    }
}
