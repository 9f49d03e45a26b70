import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import "../controls"
import "../parts"
import "../parts/Versions.js" as Versions

KesPage {
    id: root

    property bool dfu: false
    property string version
    property string availableVersion

    readonly property bool newerAvailable: parseVersion(availableVersion) > parseVersion(version)
    readonly property bool systemAllowsUpdate: Versions.systemAllowsReceiverUpdate(
                                                   App.getOSType(), App.getOSKernelVersion(), Qt.platform.os)
    readonly property bool updateOffered: systemAllowsUpdate && (dfu || newerAvailable)

    signal updateClicked(string path)
    signal repairClicked()
    signal doneClicked()
    signal backClicked()

    function parseVersion(version) {
        return Versions.parse(version)
    }

    header: BackHeader { page: root }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.layoutSpacing

        Item { Layout.preferredHeight: 20 }

        KesLabel {
            objectName: "title"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Receiver")
            font.bold: true
            font.family: Theme.fontFamilyTitle
            font.pixelSize: Theme.fontSizeTitle
            horizontalAlignment: Text.AlignHCenter
        }

        KesLabel {
            objectName: "message"
            Layout.alignment: Qt.AlignHCenter
            font.pixelSize: Theme.fontSizeLarge
            horizontalAlignment: Text.AlignHCenter
            text: root.dfu ? qsTr("Your receiver can’t be paired during the\nupdate.")
                : !root.newerAvailable ? qsTr("Your receiver is up to date.\nYou can still re-pair it.")
                : qsTr("Please choose an option to begin.")
        }

        DevicePicture {
            Layout.fillHeight: true
            Layout.fillWidth: true
            source: "qrc:/images/device/dongle.png"
            labelOffset: 40
            dfu: root.dfu
            version: root.version
            availableText: root.availableVersion.length > 0 && (root.version.length > 0 || root.dfu)
                           && root.newerAvailable ? qsTr("%1 available").arg(root.availableVersion) : ""
            availableShown: root.systemAllowsUpdate
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 20
            spacing: Theme.layoutSpacing

            KesButton {
                objectName: "repairButton"
                visible: !root.dfu
                text: qsTr("RE-PAIR")
                highlighted: true
                onClicked: root.repairClicked()
            }
            KesButton {
                objectName: "firstDoneButton"
                visible: root.dfu
                text: qsTr("DONE")
                onClicked: root.doneClicked()
            }
            UpdateButton {
                objectName: "updateButton"
                visible: root.updateOffered
                onUpdateRequested: root.updateClicked(path)
            }
            KesButton {
                objectName: "secondDoneButton"
                visible: !root.updateOffered
                text: qsTr("DONE")
                onClicked: root.doneClicked()
            }
        }
    }
}
