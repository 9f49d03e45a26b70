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
    background: RepairBackground { id: picture }

    // Beside the ear cup, all of it: the steps and NEXT under them.
    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: picture.pictureRight
        anchors.rightMargin: 30
        spacing: Theme.layoutSpacing

        Item { Layout.fillHeight: true; Layout.preferredHeight: 40; Layout.maximumHeight: 40 }

        ColumnLayout {
            objectName: "steps"
            Layout.fillWidth: true
            spacing: Theme.layoutSpacing

            RepairStep {
                Layout.fillWidth: true
                number: qsTr("1.")
                instruction: qsTr("Go ahead and turn on your headset.")
            }
            RepairStep {
                Layout.fillWidth: true
                number: qsTr("2.")
                instruction: qsTr("Press the pairing button to put your headset in pairing mode. The light will begin blinking.")
            }
            RepairStep {
                Layout.fillWidth: true
                number: qsTr("3.")
                instruction: qsTr("Press NEXT to put your receiver into pairing mode.")
            }
        }

        Item { Layout.fillHeight: true; Layout.preferredHeight: 40 }

        KesButton {
            id: nextButton
            objectName: "nextButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 20
            Layout.maximumWidth: parent.width
            text: qsTr("NEXT")
            highlighted: true
            Accessible.description: qsTr("Puts the receiver into pairing mode.")
            onClicked: root.nextClicked()
        }
    }
}
