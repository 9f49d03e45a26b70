import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import Kestrova.UIMediator.Enums 1.0
import "../controls"
import "../parts"
import "../parts/DeviceTexts.js" as DeviceTexts

KesPage {
    id: root

    enum OperationType { Unknown, Update, Repair }

    property int deviceType: UIFirmwareUpdateMediator.TessolinReceiver
    property int status: UIFirmwareUpdateMediator.None
    property int type: ProgressPage.Unknown
    property alias percents: gauge.value
    property bool indeterminate: true
    // Milliseconds since some fixed moment; tests replace it with a clock of their own.
    property var now: function() { return Date.now() }

    // The rate is known once the transfer has moved on by a few percent over at least a second,
    // measured from the first figure (which may carry the time of the mode switch).
    readonly property int secondsLeft: {
        if (firstPercents < 0 || status !== UIFirmwareUpdateMediator.Updating)
            return -1
        var done = lastPercents - firstPercents
        var elapsed = (lastTime - firstTime) / 1000
        if (done < 2 || elapsed < 1)
            return -1
        return Math.ceil((100 - lastPercents) * elapsed / done)
    }
    property real firstPercents: -1
    property real lastPercents: -1
    property double firstTime: 0
    property double lastTime: 0

    function statusText(status, deviceType) {
        switch (status) {
        case UIFirmwareUpdateMediator.Started:
            return qsTr("Getting started…")
        case UIFirmwareUpdateMediator.Updating:
            return DeviceTexts.forDevice(deviceType, qsTr("Updating your receiver…"),
                                         qsTr("Updating your headset…"))
        case UIFirmwareUpdateMediator.Repairing:
            return DeviceTexts.forDevice(deviceType, qsTr("Pairing your receiver with your headset…"),
                                         qsTr("Pairing your headset with your receiver…"))
        case UIFirmwareUpdateMediator.Rebooting:
            return DeviceTexts.forDevice(deviceType, qsTr("Rebooting your receiver…"),
                                         qsTr("Rebooting your headset…"))
        default:
            return ""
        }
    }

    function timeLeftText(seconds) {
        if (seconds < 0)
            return ""
        if (seconds < 60)
            return qsTr("Less than a minute left")
        if (seconds < 90)
            return qsTr("About a minute left")
        return qsTr("About %1 minutes left").arg(Math.round(seconds / 60))
    }

    function notePercents(value) {
        var time = now()
        if (firstPercents < 0 || value < lastPercents) {
            firstPercents = value
            firstTime = time
        }
        lastPercents = value
        lastTime = time
    }

    title: qsTr("Progress")
    onPercentsChanged: if (!indeterminate) notePercents(percents)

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
                Accessible.name: qsTr("Please wait")
            }

            KesProgressBar {
                id: gauge
                objectName: "gauge"
                anchors.centerIn: parent
                visible: !root.indeterminate
                from: 0
                to: 100
                Accessible.name: DeviceTexts.forDevice(root.deviceType, qsTr("Receiver update"),
                                                       qsTr("Headset update"))
                Accessible.description: timeLeftLabel.text.length > 0
                                        ? qsTr("%1, %2").arg(percentLabel.text).arg(timeLeftLabel.text)
                                        : percentLabel.text

                KesLabel {
                    id: percentLabel
                    objectName: "percentLabel"
                    anchors.centerIn: parent
                    font.family: Theme.fontFamilyTitle
                    font.pixelSize: Theme.fontSizeLarge
                    font.bold: true
                    text: qsTr("%1%").arg(Math.round(gauge.value))
                    Accessible.ignored: true
                }
            }
        }

        KesLabel {
            id: timeLeftLabel
            objectName: "timeLeftLabel"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 500
            font.pixelSize: Theme.fontSizeRegular
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            opacity: text.length > 0 ? 1 : 0
            text: root.timeLeftText(root.secondsLeft)
            Accessible.ignored: true
        }

        Item { Layout.fillHeight: true; Layout.preferredHeight: 40 }

        KesLabel {
            objectName: "statusLabel"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            font.bold: true
            font.family: Theme.fontFamilyTitle
            font.pixelSize: Theme.fontSizeXLarge
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.statusText(root.status, root.deviceType)
            Accessible.ignored: true

            // A status line: screen readers hear each new text as it comes. (Qt reads every text
            // item as plain text, whatever role it is given; this item carries the role.)
            Item {
                objectName: "statusLine"
                anchors.fill: parent
                Accessible.role: Accessible.StatusBar
                Accessible.name: parent.text
            }
        }

        KesLabel {
            objectName: "message"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 20
            font.pixelSize: Theme.fontSizeRegular
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: DeviceTexts.forDevice(root.deviceType,
                                        qsTr("Please keep your receiver plugged in during the entire process."),
                                        qsTr("Please keep your headset plugged in during the entire process."))
        }
    }
}
