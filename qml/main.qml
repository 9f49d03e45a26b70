import QtQuick 2.12
import QtQuick.Window 2.12
import Kestrova.Theme 1.0

Window {
    visible: true
    width: 540
    height: 440
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    color: Theme.colorPurple
    title: Qt.application.name
}
