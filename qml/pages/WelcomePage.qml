import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import "../controls"
import "../parts"
import "../parts/Versions.js" as Versions

KesPage {
    id: root

    property alias receiverButtonEnabled: receiverButton.enabled
    property alias headsetButtonEnabled: headsetButton.enabled

    signal receiverClicked()
    signal headsetClicked()

    header: LogoHeader {}

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.layoutSpacing

        KesLabel {
            objectName: "title"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("The latest and greatest.")
            font.bold: true
            font.family: Theme.fontFamilyTitle
            font.pixelSize: Theme.fontSizeTitle
            horizontalAlignment: Text.AlignHCenter
        }

        KesLabel {
            objectName: "message"
            Layout.alignment: Qt.AlignHCenter
            lineHeight: 1.2
            font.pixelSize: Theme.fontSizeLarge
            horizontalAlignment: Text.AlignHCenter
            text: receiverButton.enabled || headsetButton.enabled
                  ? qsTr("Choose a product to begin. Please connect\nyour headset via USB cable to update.")
                  : qsTr("Please connect a product to start. Headset\nshould be connected via USB cable to update.")
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 40
            Layout.rightMargin: 40
            Layout.topMargin: 20
            Layout.bottomMargin: 20
            spacing: 40

            DeviceButton {
                id: receiverButton
                objectName: "receiverButton"
                enabledImage: "qrc:/images/device/dongle.png"
                disabledImage: "qrc:/images/device/dongle_disabled.png"
                disabledText: qsTr("No receiver\nconnected")
                onClicked: root.receiverClicked()
            }

            DeviceButton {
                id: headsetButton
                objectName: "headsetButton"
                visible: Versions.systemOffersHeadset(App.getOSType(), Qt.platform.os)
                enabledImage: "qrc:/images/device/headset.png"
                disabledImage: "qrc:/images/device/headset_disabled.png"
                disabledText: qsTr("No headset\nconnected")
                onClicked: root.headsetClicked()
            }
        }
    }
}
