import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import "../controls"

// "Still having trouble? Help me": opens the support page in the browser. Where no browser can be
// started, the page's address takes the row's place, selected, with a link that copies it.
Item {
    id: root

    property bool addressShown: false

    implicitWidth: addressShown ? addressRow.implicitWidth : linkRow.implicitWidth
    implicitHeight: addressShown ? addressRow.implicitHeight : linkRow.implicitHeight

    function showAddress() {
        addressShown = true
        address.selectAll()
    }

    LinkRow {
        id: linkRow
        anchors.centerIn: parent
        visible: !root.addressShown
        leadText: qsTr("Still having trouble?")
        linkText: qsTr("Help me")
        linkObjectName: "helpLink"
        linkDescription: qsTr("Opens the support page in your browser.")
        onActivated: {
            if (!Qt.openUrlExternally(App.supportUrl))
                root.showAddress()
        }
    }

    ColumnLayout {
        id: addressRow
        anchors.centerIn: parent
        visible: root.addressShown
        spacing: 2

        KesLabel {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Open this page in a browser:")
            color: Theme.fontColorDisabled
            font.pixelSize: Theme.fontSizeXSmall
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter

            TextInput {
                id: address
                objectName: "supportAddress"
                Layout.alignment: Qt.AlignVCenter
                text: String(App.supportUrl)
                readOnly: true
                selectByMouse: true
                color: Theme.fontColorEnabled
                selectedTextColor: Theme.colorPurple
                selectionColor: Theme.colorWhite
                font.family: Theme.fontFamilyRegular
                font.pixelSize: Theme.fontSizeXSmall
            }

            LinkRow {
                Layout.alignment: Qt.AlignVCenter
                linkText: qsTr("Copy")
                linkObjectName: "copyAddress"
                linkDescription: qsTr("Copies the address.")
                onActivated: {
                    address.selectAll()
                    address.copy()
                }
            }
        }
    }
}
