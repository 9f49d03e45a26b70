import QtQuick 2.12

// A picture drawn in one colour: every pixel that is not transparent takes `color`, keeping its alpha.
// It takes the place of parts/TintedImage.qml in the Windows build, which has no graphical effects
// module: the program tints its own pictures (image://tinted/) under every renderer, asked for at the
// screen's pixel density so that a 2x screen gets the picture's 2x drawing.
Item {
    id: root

    property url source
    property color color: "white"
    property alias fillMode: picture.fillMode

    readonly property bool tintedByProgram: String(source).indexOf("qrc:/") === 0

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
    }
}
