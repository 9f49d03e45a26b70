import QtQuick 2.12
import Kestrova.Theme 1.0
import "../controls"

Item {
    id: header

    // The page whose `backClicked()` the button emits.
    property Item page
    // The arrow, which Esc presses too (see KesPage).
    readonly property alias backButton: backButton

    implicitWidth: backButton.implicitWidth
    implicitHeight: backButton.implicitHeight

    KesButton {
        id: backButton
        objectName: "backButton"
        anchors.left: parent.left
        anchors.leftMargin: Theme.layoutMargins
        anchors.verticalCenter: parent.verticalCenter
        contentItem: TintedImage {
            source: "qrc:/images/arrow-left.png"
            color: "white"
            fillMode: Image.Pad
        }
        background: null
        Accessible.name: qsTr("Back")
        Accessible.description: qsTr("Goes back to the previous page.")
        onClicked: header.page.backClicked()
    }
}
