import QtQuick 2.12
import Kestrova.Theme 1.0
import "../controls"

// A device's picture with its firmware versions on it: the installed one and, when offered, the
// one that could be installed.
Item {
    id: area

    property alias source: picture.source
    property string pictureName
    property real labelOffset: 0
    property bool dfu: false
    property string version
    property string availableText
    property bool availableShown: false
    // False where the page says in words why the version is not known.
    property bool unknownShown: true

    implicitWidth: picture.implicitWidth
    implicitHeight: picture.implicitHeight

    Image {
        id: picture
        anchors.centerIn: parent
        fillMode: Image.Pad
        Accessible.role: Accessible.Graphic
        Accessible.name: area.pictureName
    }

    Row {
        anchors.centerIn: picture
        anchors.verticalCenterOffset: area.labelOffset
        spacing: Theme.layoutSpacing

        // Secondary to the texts above it by size and weight, but white: grey would not stand out
        // from the purple enough to read (it needs a contrast of 4.5:1).
        KesLabel {
            objectName: "versionLabel"
            font.pixelSize: Theme.fontSizeXSmall
            text: area.version.length > 0 ? qsTr("Firmware Version: %1").arg(area.version)
                                          : area.dfu && area.unknownShown ? qsTr("Firmware Version: Unknown") : ""
        }

        // The dash between the two versions, drawn whole pixels high: a hyphen of the fonts at this
        // size is a hairline, too faint on the purple.
        Rectangle {
            objectName: "separatorLabel"
            anchors.verticalCenter: parent.verticalCenter
            visible: availableLabel.visible
            width: 6
            height: 2
            color: Theme.fontColorEnabled
        }

        KesLabel {
            id: availableLabel
            objectName: "availableLabel"
            visible: text.length > 0 && area.availableShown
            font.pixelSize: Theme.fontSizeXSmall
            font.family: Theme.fontFamilyTitle
            font.bold: true
            text: area.availableText
        }
    }
}
