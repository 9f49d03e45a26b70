import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import "../controls"
import "../parts"

KesPage {
    id: root

    signal backClicked()
    signal tryAgainClicked()

    header: BackHeader { page: root }
    background: RepairBackground {}

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.layoutSpacing

        Item { Layout.preferredHeight: 40 }

        ColumnLayout {
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: 30
            spacing: Theme.layoutSpacing

            KesLabel {
                objectName: "title"
                text: qsTr("Hmm. We’re not seeing your\nheadset...")
                font.bold: true
                font.family: Theme.fontFamilyTitle
                font.pixelSize: Theme.fontSizeLarge
            }

            KesLabel {
                objectName: "message"
                text: qsTr("Please make sure you pressed\nthe pairing mode button and\nyour device is blinking.")
                font.pixelSize: Theme.fontSizeLarge
            }
        }

        Item { Layout.preferredHeight: 40 }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter

            KesButton {
                objectName: "tryAgainButton"
                text: qsTr("TRY AGAIN")
                highlighted: true
                onClicked: root.tryAgainClicked()
            }
        }

        SupportLink {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 20
        }
    }
}
