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
    // The plugged-in devices of the type, each { serial, version, dfu } as the mediator lists them;
    // each is shown as its picture with its serial number and firmware version.
    property var devices: [{}, {}]

    signal backClicked()
    signal tryAgainClicked()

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

            readonly property url source: DeviceTexts.forDevice(root.deviceType,
                                                                "qrc:/images/device/dongle.png",
                                                                "qrc:/images/device/headset.png")

            Repeater {
                model: root.devices

                ColumnLayout {
                    objectName: "device"
                    Layout.fillHeight: true
                    Layout.fillWidth: false
                    spacing: 0

                    readonly property var device: modelData

                    Image {
                        objectName: "devicePicture"
                        Layout.fillHeight: true
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: implicitHeight > 0 ? height * implicitWidth / implicitHeight : 0
                        fillMode: Image.PreserveAspectFit
                        source: pictures.source
                        Accessible.role: Accessible.Graphic
                        Accessible.name: root.pictureName(device)
                    }

                    KesLabel {
                        id: serialLabel
                        objectName: "serialLabel"
                        Layout.alignment: Qt.AlignHCenter
                        visible: device.serial !== undefined
                        font.pixelSize: Theme.fontSizeXSmall
                        font.family: Theme.fontFamilyTitle
                        font.bold: true
                        text: root.serialText(device)
                        Accessible.ignored: true
                    }

                    KesLabel {
                        id: versionLabel
                        objectName: "deviceVersionLabel"
                        Layout.alignment: Qt.AlignHCenter
                        visible: device.serial !== undefined
                        font.pixelSize: Theme.fontSizeXSmall
                        text: root.versionText(device)
                        Accessible.ignored: true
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
