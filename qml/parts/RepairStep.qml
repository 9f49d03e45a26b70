import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import "../controls"

// One numbered instruction of the re-pair page.
RowLayout {
    property alias number: numberLabel.text
    property alias instruction: textLabel.text

    spacing: Theme.layoutSpacing

    KesLabel {
        id: numberLabel
        Layout.alignment: Qt.AlignTop
        font.family: Theme.fontFamilyTitle
        font.pixelSize: Theme.fontSizeLarge
        font.bold: true
    }

    KesLabel {
        id: textLabel
        Layout.fillWidth: true
        font.pixelSize: Theme.fontSizeLarge
        wrapMode: Text.WordWrap
    }
}
