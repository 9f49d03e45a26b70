import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import Kestrova.UIMediator.Enums 1.0
import "../controls"
import "../parts"
import "../parts/DeviceTexts.js" as DeviceTexts

KesPage {
    id: root

    // What ended well, for the line under the title; `Done` shows none.
    enum Outcome { Done, Updated, UpToDate, Repaired }

    property int outcome: FinalPage.Done
    property int deviceType: UIFirmwareUpdateMediator.TessolinReceiver
    // The firmware the device runs now, when it could be read.
    property string version

    signal doneClicked()

    function outcomeText() {
        switch (outcome) {
        case FinalPage.Updated:
            if (version.length === 0)
                return DeviceTexts.forDevice(deviceType, qsTr("Your receiver has been updated."),
                                             qsTr("Your headset has been updated."))
            return DeviceTexts.forDevice(deviceType, qsTr("Your receiver now runs %1."),
                                         qsTr("Your headset now runs %1.")).arg(version)
        case FinalPage.UpToDate:
            if (version.length === 0)
                return DeviceTexts.forDevice(deviceType, qsTr("Your receiver is up to date."),
                                             qsTr("Your headset is up to date."))
            return DeviceTexts.forDevice(deviceType, qsTr("Your receiver already runs %1."),
                                         qsTr("Your headset already runs %1.")).arg(version)
        case FinalPage.Repaired:
            return qsTr("Your receiver and headset are paired again.")
        default:
            return ""
        }
    }

    title: qsTr("You're all set!")
    header: LogoHeader {}
    defaultButton: doneButton

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.layoutSpacing

        Item { Layout.preferredHeight: 40 }

        Rectangle {
            objectName: "badge"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 70
            implicitHeight: 70
            radius: 40
            color: Theme.colorWhite

            TintedImage {
                anchors.centerIn: parent
                source: "qrc:/images/validate.png"
                color: Theme.colorPurple
                Accessible.role: Accessible.Graphic
                Accessible.name: qsTr("Success")
            }
        }

        KesLabel {
            objectName: "title"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            text: root.title
            font.bold: true
            font.family: Theme.fontFamilyTitle
            font.pixelSize: Theme.fontSizeTitle
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }

        KesLabel {
            objectName: "outcome"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            visible: text.length > 0
            font.pixelSize: Theme.fontSizeLarge
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.outcomeText()
        }

        Item { Layout.preferredHeight: 40 }

        KesButton {
            id: doneButton
            objectName: "doneButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 20
            text: qsTr("DONE")
            highlighted: true
            Accessible.description: qsTr("Goes back to the start page.")
            onClicked: root.doneClicked()
        }
    }
}
