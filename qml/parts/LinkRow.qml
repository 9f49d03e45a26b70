import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import "../controls"

// A small text link in a row: an optional lead-in in the faint colour, the link in bold, and a
// chevron. A left click on the link, or Space or Enter while it has the focus, emits `activated()`.
RowLayout {
    id: row

    property string leadText
    property alias linkText: link.text
    property alias linkObjectName: link.objectName
    // What the link does, for screen readers.
    property string linkDescription

    signal activated()

    KesLabel {
        Layout.alignment: Qt.AlignVCenter
        visible: row.leadText.length > 0
        text: row.leadText
        color: Theme.fontColorDisabled
        font.pixelSize: Theme.fontSizeXSmall
    }

    // A link that the keyboard reaches too: Tab, then Space or Enter, like a button; drawn as bold
    // text, with the button's focus ring.
    KesButton {
        id: link
        Layout.alignment: Qt.AlignVCenter
        font.pixelSize: Theme.fontSizeXSmall
        padding: 0
        flat: true
        background: null
        contentItem: KesLabel {
            text: link.text
            color: Theme.fontColorEnabled
            font: link.font
            Accessible.ignored: true
        }
        Accessible.role: Accessible.Link
        Accessible.description: row.linkDescription
        onClicked: row.activated()

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            cursorShape: Qt.PointingHandCursor
        }
    }

    TintedImage {
        Layout.alignment: Qt.AlignVCenter
        source: "qrc:/images/chevron-right.png"
        color: Qt.lighter(Theme.colorGray, 1.50)
    }
}
