import QtQuick 2.12
import Kestrova.Theme 1.0
import "../controls"

Item {
    id: header

    // The page whose `backClicked()` the button emits.
    property Item page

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
        onClicked: header.page.backClicked()
    }
}
