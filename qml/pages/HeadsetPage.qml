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
    readonly property bool updateOffered: dfu || newerAvailable

    signal updateClicked(string path)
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
            text: qsTr("Headset")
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
            text: !root.newerAvailable ? qsTr("Your headset is already up to date.")
                : qsTr("Make sure your headset stays plugged via USB cable\nduring the update.")
        }

        DevicePicture {
            Layout.fillHeight: true
            Layout.fillWidth: true
            source: "qrc:/images/device/headset.png"
            labelOffset: 70
            dfu: root.dfu
            version: root.version
            availableText: root.availableVersion.length > 0 && (root.version.length > 0 || root.dfu)
                           && root.newerAvailable ? qsTr("%1 available").arg(root.availableVersion) : ""
            availableShown: true
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 20
            spacing: Theme.layoutSpacing

            UpdateButton {
                objectName: "updateButton"
                visible: root.updateOffered
                onUpdateRequested: root.updateClicked(path)
            }
            KesButton {
                objectName: "doneButton"
                visible: !root.updateOffered
                text: qsTr("DONE")
                highlighted: true
                onClicked: root.doneClicked()
            }
        }
    }
}
