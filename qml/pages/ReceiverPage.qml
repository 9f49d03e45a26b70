import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import Kestrova.UIMediator.Enums 1.0
import "../controls"
import "../parts"

KesPage {
    id: root

    property bool dfu: false
    property string version
    property string availableVersion
    // The version an update that did not finish was sending; UPDATE sends it again.
    property string interruptedVersion
    readonly property bool interrupted: dfu && reachable && interruptedVersion.length > 0
    // Whether Pellora can talk to the receiver (a DeviceAccess value of the mediator).
    property int access: UIFirmwareUpdateMediator.Ok

    // Only a device that answers is offered anything (one that is gone takes the page away at the
    // next tick).
    readonly property bool reachable: access === UIFirmwareUpdateMediator.Ok
    // Where the system keeps the device from Pellora (on Linux, until the udev rule applies to it),
    // a link says how to give Pellora access; a device that does not answer gets the support page.
    readonly property bool accessHelpShown: access === UIFirmwareUpdateMediator.NoAccess && Qt.platform.os === "linux"
    readonly property bool supportShown: access === UIFirmwareUpdateMediator.NoAnswer
    // The mediator keeps the rules of which version is newer and of when an update is offered.
    readonly property bool newerAvailable: App.firmwareUpdateMediator.isNewerVersion(availableVersion, version)
    readonly property bool systemAllowsUpdate: App.firmwareUpdateMediator.systemAllowsUpdate(
                                                   UIFirmwareUpdateMediator.TessolinReceiver)
    readonly property bool updateOffered: App.firmwareUpdateMediator.offersUpdate(
                                              UIFirmwareUpdateMediator.TessolinReceiver, dfu, version, availableVersion, access)
    // A file of the user's choice can go to it whenever an update could at all, up to date or not.
    readonly property bool fileInstallOffered: reachable && systemAllowsUpdate

    signal updateClicked(string path)
    // A dropped file that cannot be taken, and why.
    signal fileRefused(string cause)
    signal repairClicked()
    signal doneClicked()
    signal backClicked()

    title: qsTr("Receiver")
    header: BackHeader { page: root }
    defaultButton: updateOffered ? updateButton : !reachable ? secondDoneButton : dfu ? firstDoneButton : repairButton

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.layoutSpacing

        Item { Layout.preferredHeight: 20 }

        KesLabel {
            objectName: "title"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            text: root.title
            wrapMode: Text.WordWrap
            font.bold: true
            font.family: Theme.fontFamilyTitle
            font.pixelSize: Theme.fontSizeTitle
            horizontalAlignment: Text.AlignHCenter
        }

        KesLabel {
            objectName: "message"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.fontSizeLarge
            horizontalAlignment: Text.AlignHCenter
            text: root.accessHelpShown ? qsTr("Pellora is not allowed to use this receiver yet: unplug it and plug it in again. If this page stays, Pellora needs to be given access once.")
                : root.access === UIFirmwareUpdateMediator.NoAccess ? qsTr("Pellora can’t open your receiver. Unplug it and plug it in again.")
                : root.access === UIFirmwareUpdateMediator.NoAnswer ? qsTr("Your receiver isn’t answering. Unplug it and plug it in again.")
                : root.interrupted ? qsTr("The update to firmware %1 did not finish. UPDATE finishes it.").arg(root.interruptedVersion)
                : root.dfu ? qsTr("Your receiver can’t be paired during the update.")
                : !root.newerAvailable ? qsTr("Your receiver is up to date. You can still re-pair it.")
                : qsTr("Please choose an option to begin.")
        }

        DevicePicture {
            Layout.fillHeight: true
            Layout.fillWidth: true
            source: "qrc:/images/device/dongle.png"
            pictureName: qsTr("Picture of the receiver")
            labelOffset: 40
            // A receiver that cannot be asked has an unknown version, as one in update mode has.
            dfu: root.dfu || !root.reachable
            version: root.version
            availableText: root.reachable && root.availableVersion.length > 0 && (root.version.length > 0 || root.dfu)
                           && root.newerAvailable ? qsTr("%1 available").arg(root.availableVersion) : ""
            availableShown: root.systemAllowsUpdate && !root.interrupted
            unknownShown: !root.interrupted
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: root.accessHelpShown || root.supportShown || root.fileInstallOffered ? 0 : 20
            spacing: Theme.layoutSpacing

            KesButton {
                id: repairButton
                objectName: "repairButton"
                visible: !root.dfu && root.reachable
                text: qsTr("RE-PAIR")
                highlighted: true
                Accessible.description: qsTr("Pairs the receiver with the headset again.")
                onClicked: root.repairClicked()
            }
            KesButton {
                id: firstDoneButton
                objectName: "firstDoneButton"
                visible: root.dfu && root.reachable
                text: qsTr("DONE")
                highlighted: true
                Accessible.description: qsTr("Goes back to the start page.")
                onClicked: root.doneClicked()
            }
            UpdateButton {
                id: updateButton
                objectName: "updateButton"
                visible: root.updateOffered
                onUpdateRequested: root.updateClicked(path)
            }
            KesButton {
                id: secondDoneButton
                objectName: "secondDoneButton"
                visible: !root.updateOffered
                text: qsTr("DONE")
                highlighted: true
                Accessible.description: qsTr("Goes back to the start page.")
                onClicked: root.doneClicked()
            }
        }

        SupportLink {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 20
            visible: root.supportShown
        }

        SupportLink {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 20
            visible: root.accessHelpShown
            url: App.accessHelpUrl
            leadText: ""
            linkText: qsTr("How to fix this")
            linkObjectName: "accessHelpLink"
            linkDescription: qsTr("Opens the guide to giving Pellora access to the device, in your browser.")
        }

        LinkRow {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 20
            visible: root.fileInstallOffered
            linkText: qsTr("Install from a file…")
            linkObjectName: "installFromFileLink"
            linkDescription: qsTr("Installs firmware from a .dfu file that you choose.")
            onActivated: updateButton.chooseFile()
        }
    }

    // A .dfu file dropped onto the page does what picking it does.
    FirmwareDrop {
        objectName: "fileDrop"
        anchors.fill: parent
        enabled: root.fileInstallOffered
        onFileDropped: root.updateClicked(path)
        onFileRefused: root.fileRefused(cause)
    }
}
