import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import "../controls"
import "../parts"

KesPage {
    id: root

    signal backClicked()
    signal tryAgainClicked()

    title: qsTr("Hmm. We’re not seeing your headset…")
    header: BackHeader { page: root }
    defaultButton: tryAgainButton
    background: RepairBackground { id: picture }

    // Beside the ear cup, all of it: the texts, TRY AGAIN and the support link. Six pixels more
    // room than the re-pair page: 30 in, the message's lines would end within a pixel of the edge,
    // and font engines that differ by that much (Windows' and Linux') would break it apart unalike.
    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: picture.pictureRight
        anchors.rightMargin: 24
        spacing: Theme.layoutSpacing

        Item { Layout.fillHeight: true; Layout.preferredHeight: 40; Layout.maximumHeight: 40 }

        KesLabel {
            objectName: "title"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: root.title
            font.bold: true
            font.family: Theme.fontFamilyTitle
            font.pixelSize: Theme.fontSizeLarge
        }

        KesLabel {
            objectName: "message"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: qsTr("Please make sure you pressed the pairing button and your headset’s light is blinking.")
            font.pixelSize: Theme.fontSizeLarge
        }

        Item { Layout.fillHeight: true; Layout.preferredHeight: 40 }

        KesButton {
            id: tryAgainButton
            objectName: "tryAgainButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: parent.width
            text: qsTr("TRY AGAIN")
            highlighted: true
            Accessible.description: qsTr("Puts the receiver into pairing mode again.")
            onClicked: root.tryAgainClicked()
        }

        SupportLink {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: parent.width
            Layout.bottomMargin: 20
        }
    }
}
