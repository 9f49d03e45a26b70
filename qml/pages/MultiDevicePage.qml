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

    signal backClicked()
    signal tryAgainClicked()

    header: BackHeader { page: root }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.layoutSpacing

        Item { Layout.preferredHeight: 20 }

        KesLabel {
            objectName: "title"
            Layout.alignment: Qt.AlignHCenter
            font.bold: true
            font.family: Theme.fontFamilyTitle
            font.pixelSize: Theme.fontSizeTitle
            horizontalAlignment: Text.AlignHCenter
            text: DeviceTexts.forDevice(root.deviceType,
                                        qsTr("You have more than one\nreceiver plugged in..."),
                                        qsTr("You have more than one\nheadset plugged in..."))
        }

        KesLabel {
            objectName: "message"
            Layout.alignment: Qt.AlignHCenter
            lineHeight: 1.2
            font.pixelSize: Theme.fontSizeLarge
            horizontalAlignment: Text.AlignHCenter
            text: DeviceTexts.forDevice(root.deviceType,
                                        qsTr("Please remove the receivers you do not wish\nto update right now."),
                                        qsTr("Please remove the headsets you do not wish\nto update right now."))
        }

        RowLayout {
            id: pictures
            Layout.alignment: Qt.AlignHCenter
            Layout.fillHeight: true
            spacing: Theme.layoutSpacing

            readonly property url source: DeviceTexts.forDevice(root.deviceType,
                                                                "qrc:/images/device/dongle.png",
                                                                "qrc:/images/device/headset.png")

            Repeater {
                model: 2
                Image {
                    objectName: "devicePicture"
                    Layout.fillHeight: true
                    Layout.preferredWidth: implicitHeight > 0 ? pictures.height * implicitWidth / implicitHeight : 0
                    fillMode: Image.PreserveAspectFit
                    source: pictures.source
                }
            }
        }

        Item { Layout.fillHeight: true }

        KesButton {
            objectName: "tryAgainButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 20
            text: qsTr("TRY AGAIN")
            highlighted: true
            onClicked: root.tryAgainClicked()
        }
    }
}
