import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import Kestrova.UIMediator.Enums 1.0
import "../controls"
import "../parts"
import "../parts/DeviceTexts.js" as DeviceTexts

// Before a picked or dropped firmware file is installed: what the file is, which device it is for,
// the version it carries against the one the device runs, and INSTALL or CANCEL. A file that
// cannot go to the device says why, and only CANCEL is offered.
KesPage {
    id: root

    property int deviceType: UIFirmwareUpdateMediator.TessolinReceiver
    property string path
    // What the mediator found in the file (describeFirmwareFile).
    property var facts: ({})

    readonly property bool usable: facts.usable === true
    readonly property string fileVersion: facts.version || ""
    readonly property string deviceVersion: facts.deviceVersion || ""

    signal installClicked()
    signal cancelClicked()
    signal backClicked()

    function targetText() {
        var v = root.fileVersion
        switch (facts.target) {
        case "receiver":
            return v.length > 0 ? qsTr("Firmware %1 for the receiver").arg(v) : qsTr("Firmware for the receiver")
        case "headset":
            return v.length > 0 ? qsTr("Firmware %1 for the headset").arg(v) : qsTr("Firmware for the headset")
        case "any":
            return v.length > 0 ? qsTr("Firmware %1 for either device").arg(v) : qsTr("Firmware for either device")
        case "other":
            return qsTr("Firmware for another device")
        }
        return ""
    }

    function changeText() {
        var v = root.deviceVersion
        switch (facts.change) {
        case "update":
            return DeviceTexts.forDevice(root.deviceType,
                                         qsTr("Your receiver runs %1: this is an update.").arg(v),
                                         qsTr("Your headset runs %1: this is an update.").arg(v))
        case "reinstall":
            return DeviceTexts.forDevice(root.deviceType,
                                         qsTr("Your receiver runs %1 already: this installs it again.").arg(v),
                                         qsTr("Your headset runs %1 already: this installs it again.").arg(v))
        case "downgrade":
            return DeviceTexts.forDevice(root.deviceType,
                                         qsTr("Your receiver runs %1: this installs an older version.").arg(v),
                                         qsTr("Your headset runs %1: this installs an older version.").arg(v))
        }
        return DeviceTexts.forDevice(root.deviceType,
                                     qsTr("The version your receiver runs is not known."),
                                     qsTr("The version your headset runs is not known."))
    }

    title: qsTr("Install from a file")
    header: BackHeader { page: root }
    defaultButton: usable ? installButton : cancelButton

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.layoutSpacing

        Item { Layout.preferredHeight: 20 }

        KesLabel {
            objectName: "title"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            wrapMode: Text.WordWrap
            text: root.title
            font.bold: true
            font.family: Theme.fontFamilyTitle
            font.pixelSize: Theme.fontSizeTitle
            horizontalAlignment: Text.AlignHCenter
        }

        Item { Layout.fillHeight: true }

        KesLabel {
            objectName: "fileName"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: root.width - 2 * Theme.layoutMargins
            elide: Text.ElideMiddle
            text: root.facts.fileName || ""
            font.bold: true
            font.family: Theme.fontFamilyTitle
            font.pixelSize: Theme.fontSizeLarge
            horizontalAlignment: Text.AlignHCenter
        }

        KesLabel {
            objectName: "target"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            wrapMode: Text.WordWrap
            visible: text.length > 0
            text: root.targetText()
            font.pixelSize: Theme.fontSizeLarge
            horizontalAlignment: Text.AlignHCenter
        }

        KesLabel {
            objectName: "change"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            wrapMode: Text.WordWrap
            visible: root.usable
            text: root.changeText()
            font.pixelSize: Theme.fontSizeRegular
            horizontalAlignment: Text.AlignHCenter
        }

        KesLabel {
            objectName: "cause"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            wrapMode: Text.WordWrap
            visible: !root.usable
            text: root.facts.cause || ""
            font.bold: true
            font.pixelSize: Theme.fontSizeRegular
            horizontalAlignment: Text.AlignHCenter
        }

        Item { Layout.fillHeight: true }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 20
            spacing: Theme.layoutSpacing

            KesButton {
                id: cancelButton
                objectName: "cancelButton"
                text: qsTr("CANCEL")
                Accessible.description: qsTr("Goes back to the device without installing anything.")
                onClicked: root.cancelClicked()
            }
            KesButton {
                id: installButton
                objectName: "installButton"
                visible: root.usable
                text: qsTr("INSTALL")
                highlighted: true
                Accessible.description: qsTr("Installs the firmware in this file.")
                onClicked: root.installClicked()
            }
        }
    }
}
