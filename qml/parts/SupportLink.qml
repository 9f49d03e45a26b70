import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import "../controls"

// "Still having trouble? Help me": opens the support page in the browser. Where no browser can be
// started, the page's address takes the row's place, selected, with a link that copies it. Other
// pages of help use it with their own address and words.
Item {
    id: root

    property bool addressShown: false
    property url url: App.supportUrl
    property string leadText: qsTr("Still having trouble?")
    property string linkText: qsTr("Help me")
    property string linkObjectName: "helpLink"
    property string linkDescription: qsTr("Opens the support page in your browser.")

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
        leadText: root.leadText
        linkText: root.linkText
        linkObjectName: root.linkObjectName
        linkDescription: root.linkDescription
        onActivated: {
            if (!Qt.openUrlExternally(root.url))
                root.showAddress()
        }
    }

    // The address under its lead-in, then the copy link: in a narrow place the address wraps.
    ColumnLayout {
        id: addressRow
        anchors.centerIn: parent
        width: root.width > 0 ? Math.min(implicitWidth, root.width) : implicitWidth
        visible: root.addressShown
        spacing: 2

        KesLabel {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: addressRow.width
            text: qsTr("Open this page in a browser:")
            font.pixelSize: Theme.fontSizeXSmall
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }

        TextInput {
            id: address
            objectName: "supportAddress"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: addressRow.width
            text: String(root.url)
            readOnly: true
            selectByMouse: true
            wrapMode: TextInput.WrapAnywhere
            horizontalAlignment: TextInput.AlignHCenter
            color: Theme.fontColorEnabled
            selectedTextColor: Theme.colorPurple
            selectionColor: Theme.colorWhite
            font.family: Theme.fontFamilyRegular
            font.pixelSize: Theme.fontSizeXSmall
        }

        LinkRow {
            Layout.alignment: Qt.AlignHCenter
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
