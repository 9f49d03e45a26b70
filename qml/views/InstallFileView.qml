import QtQuick 2.12
import "../pages"

// What installing a picked file would do, as the main window shows it. `controller` is the
// window's controller.
InstallFilePage {
    objectName: "installFilePage"

    property QtObject controller

    onInstallClicked: controller.installFile(deviceType, path)
    onCancelClicked: controller.showDevicePage(deviceType)
    onBackClicked: controller.showDevicePage(deviceType)
}
