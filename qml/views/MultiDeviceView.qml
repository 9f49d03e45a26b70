import QtQuick 2.12
import Kestrova.UIMediator.Enums 1.0
import "../pages"

// The page that asks to unplug all devices of a type but one, as the main window shows it.
// `controller` is the window's controller.
MultiDevicePage {
    id: page
    objectName: "multiDevicePage"

    property QtObject controller

    function devicePage() {
        if (deviceType === UIFirmwareUpdateMediator.TessolinReceiver)
            return controller.receiverPage
        if (deviceType === UIFirmwareUpdateMediator.TessolinHeadset)
            return controller.headsetPage
        return ""
    }

    // Lists the devices as they change; once only one is left, moves on to its page by itself a
    // moment later, as it always has (TRY AGAIN does it at once).
    function refresh() {
        if (controller.count(deviceType) <= 1 && devicePage() !== "")
            moveOn.restart()
        else
            devices = controller.mediator.getDevices(deviceType, true)
    }

    availableVersion: controller.getAvailableVersionString(deviceType)
    isNewerVersion: controller.mediator.isNewerVersion
    // From the enumeration that brought the page; it moves on only after a change.
    Component.onCompleted: devices = controller.mediator.getDevices(deviceType, true)
    onBackClicked: controller.showWelcome()
    onTryAgainClicked: controller.showDevicePage(deviceType)
    onDeviceClicked: controller.startPickedUpdate(deviceType, serial)

    Connections {
        target: page.controller.mediator
        function onDevicesChanged() { page.refresh() }
        function onVersionsChanged() { page.refresh() }
    }

    Timer {
        id: moveOn
        interval: 200
        onTriggered: page.controller.tryContinue(page.deviceType, page.devicePage())
    }
}
