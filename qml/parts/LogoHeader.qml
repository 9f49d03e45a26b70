import QtQuick 2.12
import Kestrova.Theme 1.0

Item {
    implicitWidth: logo.implicitWidth + Theme.controlLeftPadding + Theme.controlRightPadding
    implicitHeight: Math.max(100, logo.implicitHeight + Theme.controlTopPadding + Theme.controlBottomPadding)

    Image {
        id: logo
        objectName: "logo"
        source: "qrc:/images/kestrova.png"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 54
        Accessible.role: Accessible.Graphic
        Accessible.name: "Kestrova"
    }
}
