import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import "../controls"
import "../parts"

KesPage {
    id: root

    signal backClicked()
    signal nextClicked()

    header: BackHeader { page: root }
    background: RepairBackground {}

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.layoutSpacing

        Item { Layout.preferredHeight: 40 }

        ColumnLayout {
            objectName: "steps"
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: 30
            spacing: Theme.layoutSpacing

            RepairStep {
                number: qsTr("1.")
                instruction: qsTr("Go ahead and turn on your\nheadset")
            }
            RepairStep {
                number: qsTr("2.")
                instruction: qsTr("Press the pairing button to\nput headset in pairing mode.\nThe light will begin blinking")
            }
            RepairStep {
                number: qsTr("3.")
                instruction: qsTr("Click next to put your receiver\ninto pairing mode")
            }
        }

        Item { Layout.preferredHeight: 40 }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 20

            KesButton {
                objectName: "nextButton"
                text: qsTr("NEXT")
                highlighted: true
                onClicked: root.nextClicked()
            }
        }
    }
}
