import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import "../controls"
import "../parts"

KesPage {
    id: root

    signal backClicked()
    signal tryAgainClicked()

    title: qsTr("Hmm. We’re not seeing your\nheadset...")
    header: BackHeader { page: root }
    defaultButton: tryAgainButton
    background: RepairBackground {}

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.layoutSpacing

        Item { Layout.preferredHeight: 40 }

        ColumnLayout {
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: 30
            // Beside the ear cup, whose picture ends 260 pixels from the left of the 540.
            Layout.maximumWidth: 280
            spacing: Theme.layoutSpacing

            KesLabel {
                objectName: "title"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: root.title
                font.bold: true
                font.family: Theme.fontFamilyTitle
                font.pixelSize: Theme.fontSizeLarge
            }

            KesLabel {
                objectName: "message"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: qsTr("Please make sure you pressed\nthe pairing mode button and\nyour device is blinking.")
                font.pixelSize: Theme.fontSizeLarge
            }
        }

        Item { Layout.preferredHeight: 40 }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter

            KesButton {
                id: tryAgainButton
                objectName: "tryAgainButton"
                text: qsTr("TRY AGAIN")
                highlighted: true
                Accessible.description: qsTr("Puts the receiver into pairing mode again.")
                onClicked: root.tryAgainClicked()
            }
        }

        SupportLink {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 20
        }
    }
}
