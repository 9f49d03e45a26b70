import QtQuick 2.12
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import "../controls"
import "../parts"

KesPage {
    id: root

    signal backClicked()
    signal tryAgainClicked()

    title: qsTr("Hmm. We’re not seeing your\nheadset...")
    header: BackHeader { page: root }
    defaultButton: tryAgainButton
    background: RepairBackground {}

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.layoutSpacing

        Item { Layout.preferredHeight: 40 }

        ColumnLayout {
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: 30
            // Beside the ear cup, whose picture ends 260 pixels from the left of the 540.
            Layout.maximumWidth: 280
            spacing: Theme.layoutSpacing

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
                text: qsTr("Please make sure you pressed\nthe pairing mode button and\nyour device is blinking.")
                font.pixelSize: Theme.fontSizeLarge
            }
        }

        Item { Layout.preferredHeight: 40 }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter

            KesButton {
                id: tryAgainButton
                objectName: "tryAgainButton"
                text: qsTr("TRY AGAIN")
                highlighted: true
                Accessible.description: qsTr("Puts the receiver into pairing mode again.")
                onClicked: root.tryAgainClicked()
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 20

            KesLabel {
                Layout.alignment: Qt.AlignVCenter
                text: qsTr("Still having trouble?")
                color: Theme.fontColorDisabled
                font.pixelSize: Theme.fontSizeXSmall
            }

            // A link: reached with Tab and pressed with Space or Enter like a button.
            KesButton {
                id: helpLink
                objectName: "helpLink"
                Layout.alignment: Qt.AlignVCenter
                text: qsTr("Help me")
                font.pixelSize: Theme.fontSizeXSmall
                padding: 0
                flat: true
                background: null
                contentItem: KesLabel {
                    text: helpLink.text
                    color: Theme.fontColorEnabled
                    font: helpLink.font
                    Accessible.ignored: true
                }
                Accessible.role: Accessible.Link
                Accessible.description: qsTr("Opens the support page in your browser.")
                onClicked: Qt.openUrlExternally(App.supportUrl)

                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.NoButton
                    cursorShape: Qt.PointingHandCursor
                }
            }

            TintedImage {
                Layout.alignment: Qt.AlignVCenter
                source: "qrc:/images/chevron-right.png"
                color: Qt.lighter(Theme.colorGray, 1.50)
            }
        }
    }
}
