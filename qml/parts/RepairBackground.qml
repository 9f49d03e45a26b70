import QtQuick 2.12

// The ear cup with its pairing button, at its own size at the page's left edge. The page's texts and
// controls stay right of `pictureRight`, off the picture.
Item {
    readonly property real pictureRight: picture.x + picture.width

    Image {
        id: picture
        objectName: "repairPicture"
        anchors.left: parent.left
        anchors.leftMargin: 30
        anchors.top: parent.top
        fillMode: Image.Pad
        source: "qrc:/images/background/repair.png"
        Accessible.role: Accessible.Graphic
        Accessible.name: qsTr("The headset’s ear cup, its pairing button circled")
    }
}
