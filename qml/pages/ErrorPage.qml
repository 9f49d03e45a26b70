import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import Kestrova.UIMediator.Enums 1.0
import "../controls"
import "../parts"
import "../parts/DeviceTexts.js" as DeviceTexts

KesPage {
    id: root

    property int deviceType: UIFirmwareUpdateMediator.TessolinReceiver
    // One line on what went wrong, when it is known.
    property string cause
    // TRY AGAIN beside DONE: back to the device, whose page offers the update again.
    property bool retryOffered: false
    // The page ends a re-pair rather than an update.
    property bool afterRepair: false

    signal doneClicked()
    signal tryAgainClicked()

    title: qsTr("Something went wrong…")
    defaultButton: retryOffered ? tryAgainButton : doneButton

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.layoutSpacing

        Item { Layout.fillHeight: true; Layout.preferredHeight: 100; Layout.minimumHeight: 16 }

        Rectangle {
            objectName: "badge"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 70
            implicitHeight: 70
            radius: 35
            color: Theme.colorWhite

            TintedImage {
                anchors.centerIn: parent
                source: "qrc:/images/warning.png"
                color: "red"
                Accessible.role: Accessible.Graphic
                Accessible.name: qsTr("Warning")
            }
        }

        KesLabel {
            objectName: "title"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            wrapMode: Text.WordWrap
            text: root.title
            font.bold: true
            font.family: Theme.fontFamilyTitle
            font.pixelSize: Theme.fontSizeXLarge
            horizontalAlignment: Text.AlignHCenter
        }

        // First what happened, then that the device is fine and what to do next.
        KesLabel {
            objectName: "cause"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.fontSizeRegular
            horizontalAlignment: Text.AlignHCenter
            text: root.cause.length > 0 ? root.cause
                : root.afterRepair ? qsTr("The pairing didn’t finish.")
                : qsTr("The update didn’t finish.")
        }

        KesLabel {
            objectName: "message"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.fontSizeRegular
            horizontalAlignment: Text.AlignHCenter
            text: root.retryOffered
                  ? DeviceTexts.forDevice(root.deviceType,
                                          qsTr("Your receiver still works. Press TRY AGAIN to go back to it and update it again."),
                                          qsTr("Your headset still works. Press TRY AGAIN to go back to it and update it again."))
                  : DeviceTexts.forDevice(root.deviceType,
                                          qsTr("Your receiver still works. Press DONE, then try again."),
                                          qsTr("Your headset still works. Press DONE, then try again."))
        }

        Item { Layout.fillHeight: true; Layout.preferredHeight: 40; Layout.minimumHeight: 8 }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: Theme.layoutSpacing

            KesButton {
                id: tryAgainButton
                objectName: "tryAgainButton"
                visible: root.retryOffered
                text: qsTr("TRY AGAIN")
                highlighted: true
                Accessible.description: qsTr("Goes back to the device, to try the update again.")
                onClicked: root.tryAgainClicked()
            }
            KesButton {
                id: doneButton
                objectName: "doneButton"
                text: qsTr("DONE")
                highlighted: true
                Accessible.description: qsTr("Goes back to the start page.")
                onClicked: root.doneClicked()
            }
        }

        SupportLink {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 20
        }
    }
}
