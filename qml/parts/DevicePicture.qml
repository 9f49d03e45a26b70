import QtQuick 2.12
import Kestrova.Theme 1.0
import "../controls"

// A device's picture with its firmware versions on it: the installed one and, when offered, the
// one that could be installed.
Item {
    id: area

    property alias source: picture.source
    property real labelOffset: 0
    property bool dfu: false
    property string version
    property string availableText
    property bool availableShown: false

    implicitWidth: picture.implicitWidth
    implicitHeight: picture.implicitHeight

    Image {
        id: picture
        anchors.centerIn: parent
        fillMode: Image.Pad
    }

    Row {
        anchors.centerIn: picture
        anchors.verticalCenterOffset: area.labelOffset
        spacing: Theme.layoutSpacing

        KesLabel {
            objectName: "versionLabel"
            enabled: false
            font.pixelSize: Theme.fontSizeXSmall
            text: area.version.length > 0 ? qsTr("Firmware Version: ") + area.version
                                          : area.dfu ? qsTr("Firmware Version: Unknown") : ""
        }

        KesLabel {
            objectName: "separatorLabel"
            enabled: false
            visible: availableLabel.visible
            font.pixelSize: Theme.fontSizeXSmall
            text: "-"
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
