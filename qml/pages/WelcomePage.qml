import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import Kestrova.UIMediator.Enums 1.0
import "../controls"
import "../parts"
import "../parts/DeviceTexts.js" as DeviceTexts
import "../parts/Versions.js" as Versions

KesPage {
    id: root

    property alias receiverButtonEnabled: receiverButton.enabled
    property alias headsetButtonEnabled: headsetButton.enabled
    // What is known of each device, for the tiles' accessible names: { count, dfu, version,
    // availableVersion }. Without it a tile says only whether its device is connected.
    property var receiverState: ({ count: receiverButtonEnabled ? 1 : 0 })
    property var headsetState: ({ count: headsetButtonEnabled ? 1 : 0 })

    signal receiverClicked()
    signal headsetClicked()

    title: qsTr("The latest and greatest.")
    header: LogoHeader {}
    defaultButton: receiverButton.enabled ? receiverButton
                 : headsetButton.enabled && headsetButton.visible ? headsetButton : null

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.layoutSpacing

        KesLabel {
            objectName: "title"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            text: root.title
            font.bold: true
            font.family: Theme.fontFamilyTitle
            font.pixelSize: Theme.fontSizeTitle
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }

        KesLabel {
            objectName: "message"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            lineHeight: 1.2
            font.pixelSize: Theme.fontSizeLarge
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: receiverButton.enabled || headsetButton.enabled
                  ? qsTr("Choose a product to begin. Please connect\nyour headset via USB cable to update.")
                  : qsTr("Please connect a product to start. Headset\nshould be connected via USB cable to update.")
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 40
            Layout.rightMargin: 40
            Layout.topMargin: 20
            Layout.bottomMargin: 20
            spacing: 40

            DeviceButton {
                id: receiverButton
                objectName: "receiverButton"
                enabledImage: "qrc:/images/device/dongle.png"
                disabledImage: "qrc:/images/device/dongle_disabled.png"
                disabledText: qsTr("No receiver\nconnected")
                Accessible.name: DeviceTexts.tileName(UIFirmwareUpdateMediator.TessolinReceiver,
                                                      root.receiverState)
                actionDescription: qsTr("Shows the receiver’s firmware, to update it or pair it with the headset again.")
                onClicked: root.receiverClicked()
            }

            DeviceButton {
                id: headsetButton
                objectName: "headsetButton"
                visible: Versions.systemOffersHeadset(App.getOSType(), Qt.platform.os)
                enabledImage: "qrc:/images/device/headset.png"
                disabledImage: "qrc:/images/device/headset_disabled.png"
                disabledText: qsTr("No headset\nconnected")
                Accessible.name: DeviceTexts.tileName(UIFirmwareUpdateMediator.TessolinHeadset,
                                                      root.headsetState)
                actionDescription: qsTr("Shows the headset’s firmware, to update it.")
                onClicked: root.headsetClicked()
            }
        }
    }
}
