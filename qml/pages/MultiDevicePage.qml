import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Accessibility 1.0
import Kestrova.Theme 1.0
import Kestrova.UIMediator.Enums 1.0
import "../controls"
import "../parts"
import "../parts/DeviceTexts.js" as DeviceTexts

KesPage {
    id: root

    property int deviceType: UIFirmwareUpdateMediator.TessolinReceiver
    // The plugged-in devices of the type, each { serial, version, dfu } as the mediator lists them;
    // each is shown as its picture with its serial number and firmware version.
    property var devices: [{}, {}]
    // The version Pellora installs on a device of the type ("1.41"); empty when it has none.
    property string availableVersion
    // Compares two version texts as the mediator does (true when the first is newer).
    property var isNewerVersion: function(available, current) { return false }

    signal backClicked()
    signal tryAgainClicked()
    // A device's tile was picked: update that one (by its serial number) alone.
    signal deviceClicked(string serial)

    // The update goes to a picked device only when it can be told from the others by its serial
    // number and has an update offered (a device in update mode takes any image).
    function offered(device) {
        if (!device.serial || !availableVersion)
            return false
        var same = 0
        for (var i = 0; i < devices.length; ++i) {
            if (devices[i].serial === device.serial)
                ++same
        }
        if (same !== 1)
            return false
        return device.dfu === true || isNewerVersion(availableVersion, device.version)
    }

    function serialText(device) {
        return device.serial ? device.serial : qsTr("No serial number")
    }

    // "Receiver RX-0001, firmware 1.40": what a screen reader says for one device's picture.
    function pictureName(device) {
        var headset = deviceType === UIFirmwareUpdateMediator.TessolinHeadset
        var serial = serialText(device)
        if (device.dfu)
            return (headset ? qsTr("Headset %1, in update mode") : qsTr("Receiver %1, in update mode")).arg(serial)
        if (device.version)
            return (headset ? qsTr("Headset %1, firmware %2") : qsTr("Receiver %1, firmware %2"))
                .arg(serial).arg(device.version)
        return (headset ? qsTr("Headset %1") : qsTr("Receiver %1")).arg(serial)
    }

    function versionText(device) {
        if (device.dfu)
            return qsTr("In update mode")
        return device.version ? qsTr("Firmware %1").arg(device.version) : ""
    }

    title: DeviceTexts.forDevice(root.deviceType,
                                 qsTr("You have more than one receiver plugged in…"),
                                 qsTr("You have more than one headset plugged in…"))
    header: BackHeader { page: root }
    defaultButton: tryAgainButton

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.layoutSpacing

        Item { Layout.preferredHeight: 20 }

        KesLabel {
            objectName: "title"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            font.bold: true
            font.family: Theme.fontFamilyTitle
            font.pixelSize: Theme.fontSizeTitle
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.title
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
            text: DeviceTexts.forDevice(root.deviceType,
                                        qsTr("Please remove the receivers you do not wish to update right now."),
                                        qsTr("Please remove the headsets you do not wish to update right now."))
        }

        RowLayout {
            id: pictures
            Layout.alignment: Qt.AlignHCenter
            Layout.fillHeight: true
            Layout.fillWidth: false
            Layout.maximumWidth: 500
            spacing: 3 * Theme.layoutSpacing

            // The family's picture, as its row in the known-device table names it.
            readonly property url source: App.firmwareUpdateMediator.devicePicture(root.deviceType)

            Repeater {
                model: root.devices

                KesButton {
                    id: tile
                    objectName: "device"
                    Layout.fillHeight: true
                    Layout.fillWidth: false
                    hoverEnabled: true
                    enabled: root.offered(device)
                    padding: Theme.layoutSpacing

                    readonly property var device: modelData

                    onClicked: root.deviceClicked(device.serial)

                    // Read as an unavailable button when it has no update to take.
                    ControlAccessibility {}
                    Accessible.role: Accessible.Button
                    Accessible.name: root.pictureName(device)
                    Accessible.description: enabled
                                            ? qsTr("Updates this device to firmware %1.").arg(root.availableVersion)
                                            : qsTr("No update for this device.")

                    background: Rectangle {
                        radius: 28
                        color: tile.enabled && tile.hovered ? "white" : "black"
                        opacity: tile.enabled && tile.hovered ? 0.9 : (tile.enabled ? 0.06 : 0)
                    }

                    contentItem: ColumnLayout {
                        spacing: 0

                        Image {
                            objectName: "devicePicture"
                            Layout.fillHeight: true
                            Layout.alignment: Qt.AlignHCenter
                            Layout.preferredWidth: implicitHeight > 0 ? height * implicitWidth / implicitHeight : 0
                            fillMode: Image.PreserveAspectFit
                            source: pictures.source
                            Accessible.role: Accessible.Graphic
                            Accessible.name: root.pictureName(tile.device)
                        }

                        KesLabel {
                            id: serialLabel
                            objectName: "serialLabel"
                            Layout.alignment: Qt.AlignHCenter
                            visible: tile.device.serial !== undefined
                            font.pixelSize: Theme.fontSizeXSmall
                            font.family: Theme.fontFamilyTitle
                            font.bold: true
                            color: tile.enabled && tile.hovered ? Theme.colorPurple : Theme.fontColorEnabled
                            text: root.serialText(tile.device)
                            Accessible.ignored: true
                        }

                        KesLabel {
                            id: versionLabel
                            objectName: "deviceVersionLabel"
                            Layout.alignment: Qt.AlignHCenter
                            visible: tile.device.serial !== undefined
                            font.pixelSize: Theme.fontSizeXSmall
                            color: serialLabel.color
                            text: root.versionText(tile.device)
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }

        Item { Layout.fillHeight: true }

        KesButton {
            id: tryAgainButton
            objectName: "tryAgainButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 20
            text: qsTr("TRY AGAIN")
            highlighted: true
            Accessible.description: qsTr("Checks again which devices are plugged in.")
            onClicked: root.tryAgainClicked()
        }
    }
}
