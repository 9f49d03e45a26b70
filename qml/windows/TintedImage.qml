import QtQuick 2.12

// A picture drawn in one colour: every pixel that is not transparent takes `color`, keeping its alpha.
// The Windows build has no graphical effects module: the program tints its own pictures
// (image://tinted/) under every renderer.
Item {
    id: root

    property url source
    property color color: "white"
    property alias fillMode: picture.fillMode

    implicitWidth: picture.implicitWidth
    implicitHeight: picture.implicitHeight

    Image {
        id: picture
        objectName: "picture"
        anchors.fill: parent
        source: String(root.source).indexOf("qrc:/") !== 0
                ? root.source
                : "image://tinted/" + String(root.color).slice(1) + String(root.source).slice(4)
    }
}
