import QtQuick 2.12
import "../pages"

// The page of an operation that did not finish, as the main window shows it. `controller` is the
// window's controller.
ErrorPage {
    objectName: "errorPage"

    property QtObject controller

    onDoneClicked: controller.showWelcome()
    onTryAgainClicked: controller.showDevicePage(deviceType)
}
