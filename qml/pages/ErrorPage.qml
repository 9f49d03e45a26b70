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
    // One line on what went wrong, when it is known.
    property string cause
    // TRY AGAIN beside DONE: back to the device, whose page offers the update again.
    property bool retryOffered: false

    signal doneClicked()
    signal tryAgainClicked()

    title: qsTr("Something went wrong...")
    defaultButton: retryOffered ? tryAgainButton : doneButton

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.layoutSpacing

        Item { Layout.preferredHeight: 100 }

        Rectangle {
            objectName: "badge"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 70
            implicitHeight: 70
            radius: 35
            color: Theme.colorWhite

            TintedImage {
                anchors.centerIn: parent
                source: "qrc:/images/warning.png"
                color: "red"
                Accessible.role: Accessible.Graphic
                Accessible.name: qsTr("Warning")
            }
        }

        KesLabel {
            objectName: "title"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            wrapMode: Text.WordWrap
            text: root.title
            font.bold: true
            font.family: Theme.fontFamilyTitle
            font.pixelSize: Theme.fontSizeXLarge
            horizontalAlignment: Text.AlignHCenter
        }

        KesLabel {
            objectName: "message"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.fontSizeRegular
            horizontalAlignment: Text.AlignHCenter
            text: DeviceTexts.forDevice(root.deviceType,
                                        qsTr("Please keep your receiver plugged in during the\nentire process."),
                                        qsTr("Please keep your headset plugged in during the\nentire process."))
        }

        KesLabel {
            objectName: "cause"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            wrapMode: Text.WordWrap
            visible: text.length > 0
            font.pixelSize: Theme.fontSizeRegular
            horizontalAlignment: Text.AlignHCenter
            text: root.cause
        }

        Item { Layout.preferredHeight: 40 }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 20
            spacing: Theme.layoutSpacing

            KesButton {
                id: tryAgainButton
                objectName: "tryAgainButton"
                visible: root.retryOffered
                text: qsTr("TRY AGAIN")
                highlighted: true
                Accessible.description: qsTr("Goes back to the device, to try the update again.")
                onClicked: root.tryAgainClicked()
            }
            KesButton {
                id: doneButton
                objectName: "doneButton"
                text: qsTr("DONE")
                highlighted: true
                Accessible.description: qsTr("Goes back to the start page.")
                onClicked: root.doneClicked()
            }
        }
    }
}
