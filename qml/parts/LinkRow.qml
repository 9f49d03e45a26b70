import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import "../controls"

// A small text link in a row: an optional lead-in in the faint colour, the link in bold, and a
// chevron. A left click on the link emits `activated()`.
RowLayout {
    id: row

    property string leadText
    property alias linkText: link.text
    property alias linkObjectName: link.objectName

    signal activated()

    KesLabel {
        Layout.alignment: Qt.AlignVCenter
        visible: row.leadText.length > 0
        text: row.leadText
        color: Theme.fontColorDisabled
        font.pixelSize: Theme.fontSizeXSmall
    }

    KesLabel {
        id: link
        Layout.alignment: Qt.AlignVCenter
        color: Theme.fontColorEnabled
        font.family: Theme.fontFamilyTitle
        font.pixelSize: Theme.fontSizeXSmall
        font.bold: true

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            cursorShape: Qt.PointingHandCursor
            onClicked: row.activated()
        }
    }

    TintedImage {
        Layout.alignment: Qt.AlignVCenter
        source: "qrc:/images/chevron-right.png"
        color: Qt.lighter(Theme.colorGray, 1.50)
    }
}
