import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import "../controls"
import "../parts"

KesPage {
    id: root

    signal backClicked()
    signal nextClicked()

    title: qsTr("Re-pair")
    header: BackHeader { page: root }
    defaultButton: nextButton
    background: RepairBackground {}

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.layoutSpacing

        Item { Layout.preferredHeight: 40 }

        ColumnLayout {
            objectName: "steps"
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: 30
            // Beside the ear cup, whose picture ends 260 pixels from the left of the 540.
            Layout.maximumWidth: 280
            spacing: Theme.layoutSpacing

            RepairStep {
                Layout.fillWidth: true
                number: qsTr("1.")
                instruction: qsTr("Go ahead and turn on your\nheadset")
            }
            RepairStep {
                Layout.fillWidth: true
                number: qsTr("2.")
                instruction: qsTr("Press the pairing button to\nput headset in pairing mode.\nThe light will begin blinking")
            }
            RepairStep {
                Layout.fillWidth: true
                number: qsTr("3.")
                instruction: qsTr("Click next to put your receiver\ninto pairing mode")
            }
        }

        Item { Layout.preferredHeight: 40 }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 20

            KesButton {
                id: nextButton
                objectName: "nextButton"
                text: qsTr("NEXT")
                highlighted: true
                Accessible.description: qsTr("Puts the receiver into pairing mode.")
                onClicked: root.nextClicked()
            }
        }
    }
}
