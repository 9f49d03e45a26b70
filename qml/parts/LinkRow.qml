import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import "../controls"

// A small text link in a row: an optional lead-in, then the link in bold with its chevron. A left
// click on the link, or Space or Enter while it has the focus, emits `activated()`.
RowLayout {
    id: row

    property string leadText
    property alias linkText: link.text
    property alias linkObjectName: link.objectName
    // What the link does, for screen readers.
    property string linkDescription

    signal activated()

    // White like every running text: a grey would not stand out from the purple (4.5 : 1).
    KesLabel {
        objectName: "leadLabel"
        Layout.alignment: Qt.AlignVCenter
        visible: row.leadText.length > 0
        text: row.leadText
        font.pixelSize: Theme.fontSizeXSmall
    }

    // A link that the keyboard reaches too: Tab, then Space or Enter, like a button; drawn as bold
    // text with its chevron, both inside the button's focus ring. The padding at each end is half the
    // height, where the ring rounds off, so the ring's straight part spans text and chevron.
    KesButton {
        id: link
        Layout.alignment: Qt.AlignVCenter
        font.pixelSize: Theme.fontSizeXSmall
        topPadding: 2
        bottomPadding: 2
        leftPadding: Math.ceil(implicitContentHeight / 2 + topPadding)
        rightPadding: leftPadding
        flat: true
        background: null
        contentItem: Row {
            spacing: 2

            KesLabel {
                objectName: "linkLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: link.text
                color: Theme.fontColorEnabled
                font: link.font
                Accessible.ignored: true
            }

            TintedImage {
                objectName: "chevron"
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/images/chevron-right.png"
                color: Theme.fontColorEnabled
            }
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
}
