import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import "../controls"
import "../parts"

KesPage {
    id: root

    signal doneClicked()

    header: LogoHeader {}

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
            }
        }

        KesLabel {
            objectName: "title"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("You're all set!")
            font.bold: true
            font.family: Theme.fontFamilyTitle
            font.pixelSize: Theme.fontSizeTitle
            horizontalAlignment: Text.AlignHCenter
        }

        Item { Layout.preferredHeight: 40 }

        KesButton {
            objectName: "doneButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 20
            text: qsTr("DONE")
            highlighted: true
            onClicked: root.doneClicked()
        }
    }
}
