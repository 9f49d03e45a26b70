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

    // The device whose page the user came back from: its tile takes the focus (-1: none).
    property int focusedDevice: -1

    signal receiverClicked()
    signal headsetClicked()

    title: qsTr("The latest and greatest.")
    header: LogoHeader {}
    readonly property bool headsetTileUsable: headsetButton.enabled && headsetButton.visible
    defaultButton: focusedDevice === UIFirmwareUpdateMediator.TessolinHeadset && headsetTileUsable ? headsetButton
                 : receiverButton.enabled ? receiverButton
                 : headsetTileUsable ? headsetButton : null

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.layoutSpacing

        // The title stays on one line, a little smaller where a language needs it: a second line
        // would push the tiles off the window.
        TextMetrics {
            id: titleMetrics
            font.bold: true
            font.family: Theme.fontFamilyTitle
            font.pixelSize: Theme.fontSizeTitle
            text: root.title
        }

        KesLabel {
            id: titleLabel
            objectName: "title"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            text: root.title
            font.bold: true
            font.family: Theme.fontFamilyTitle
            font.pixelSize: titleMetrics.advanceWidth <= width || width <= 0 ? Theme.fontSizeTitle
                : Math.max(Theme.fontSizeLarge, Math.floor(Theme.fontSizeTitle * width / titleMetrics.advanceWidth))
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
                  ? qsTr("Choose a product to begin. Please connect your headset via USB cable to update.")
                  : qsTr("Please connect a product to start. The headset should be connected via USB cable to update.")
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 40
            Layout.rightMargin: 40
            Layout.topMargin: 12
            Layout.bottomMargin: 20
            spacing: 40

            DeviceButton {
                id: receiverButton
                objectName: "receiverButton"
                enabledImage: "qrc:/images/device/dongle.png"
                disabledImage: "qrc:/images/device/dongle_disabled.png"
                disabledText: qsTr("No receiver connected")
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
                disabledText: qsTr("No headset connected")
                Accessible.name: DeviceTexts.tileName(UIFirmwareUpdateMediator.TessolinHeadset,
                                                      root.headsetState)
                actionDescription: qsTr("Shows the headset’s firmware, to update it.")
                onClicked: root.headsetClicked()
            }
        }
    }
}
