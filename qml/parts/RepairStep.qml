import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import "../controls"

// One numbered instruction of the re-pair page. The numbers stand in a column of a set width, wider
// than any of them: the instructions begin at one place and have one width whatever the font engine
// makes of a number's width (Windows' and Linux' differ by a pixel).
RowLayout {
    property alias number: numberLabel.text
    property alias instruction: textLabel.text

    spacing: Theme.layoutSpacing

    KesLabel {
        id: numberLabel
        Layout.alignment: Qt.AlignTop
        Layout.minimumWidth: 24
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
