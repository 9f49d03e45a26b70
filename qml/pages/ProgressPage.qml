import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import Kestrova.UIMediator.Enums 1.0
import "../controls"
import "../parts/DeviceTexts.js" as DeviceTexts

KesPage {
    id: root

    enum OperationType { Unknown, Update, Repair }

    property int deviceType: UIFirmwareUpdateMediator.TessolinReceiver
    property int status: UIFirmwareUpdateMediator.None
    property int type: ProgressPage.Unknown
    property alias percents: gauge.value
    property bool indeterminate: true

    function statusText(status, deviceType) {
        switch (status) {
        case UIFirmwareUpdateMediator.Started:
            return qsTr("Getting started...")
        case UIFirmwareUpdateMediator.Updating:
            return DeviceTexts.forDevice(deviceType, qsTr("Updating your receiver..."),
                                         qsTr("Updating your headset..."))
        case UIFirmwareUpdateMediator.Repairing:
            return DeviceTexts.forDevice(deviceType, qsTr("Repairing your receiver..."),
                                         qsTr("Repairing your headset..."))
        case UIFirmwareUpdateMediator.Rebooting:
            return DeviceTexts.forDevice(deviceType, qsTr("Rebooting your receiver..."),
                                         qsTr("Rebooting your headset..."))
        default:
            return ""
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.layoutSpacing

        Item { Layout.fillHeight: true; Layout.preferredHeight: 100 }

        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: root.indeterminate ? busy.implicitWidth : gauge.implicitWidth
            implicitHeight: root.indeterminate ? busy.implicitHeight : gauge.implicitHeight

            KesBusyIndicator {
                id: busy
                objectName: "busyIndicator"
                anchors.centerIn: parent
                visible: root.indeterminate
                running: root.indeterminate
            }

            KesProgressBar {
                id: gauge
                objectName: "gauge"
                anchors.centerIn: parent
                visible: !root.indeterminate
                from: 0
                to: 100
            }
        }

        Item { Layout.fillHeight: true; Layout.preferredHeight: 40 }

        KesLabel {
            objectName: "statusLabel"
            Layout.alignment: Qt.AlignHCenter
            font.bold: true
            font.family: Theme.fontFamilyTitle
            font.pixelSize: Theme.fontSizeXLarge
            horizontalAlignment: Text.AlignHCenter
            text: root.statusText(root.status, root.deviceType)
        }

        KesLabel {
            objectName: "message"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 20
            font.pixelSize: Theme.fontSizeRegular
            horizontalAlignment: Text.AlignHCenter
            text: DeviceTexts.forDevice(root.deviceType,
                                        qsTr("Please keep your receiver plugged in during the\nentire process."),
                                        qsTr("Please keep your headset plugged in during the\nentire process."))
        }
    }
}
