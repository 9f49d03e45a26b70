import QtQuick 2.12
import Kestrova.UIMediator.Enums 1.0
import "../pages"

// The welcome page as the main window shows it. `controller` is the window's controller.
WelcomePage {
    id: page
    objectName: "welcomePage"

    property QtObject controller

    // Filled when shown and again whenever the mediator tells of a change: a device came or went,
    // or a version was read (for the tiles' accessible names).
    function refresh() {
        var receiverCount = controller.count(UIFirmwareUpdateMediator.TessolinReceiver)
        var headsetCount = controller.count(UIFirmwareUpdateMediator.TessolinHeadset, true)
        receiverButtonEnabled = receiverCount !== 0
        headsetButtonEnabled = headsetCount !== 0
        receiverState = deviceState(UIFirmwareUpdateMediator.TessolinReceiver, receiverCount)
        headsetState = deviceState(UIFirmwareUpdateMediator.TessolinHeadset, headsetCount)
    }

    function deviceState(deviceType, count) {
        var dfu = count === 1 && controller.isDFU(deviceType, true)
        // A version is read in the background after the device shows; until it is in, the text
        // is empty and versionsChanged brings it.
        var version = count === 1 && !dfu ? controller.getVersionString(deviceType, true) : ""
        var availableVersion = controller.getAvailableVersionString(deviceType)
        return {
            read: true,
            count: count,
            dfu: dfu,
            version: version,
            availableVersion: availableVersion,
            newerAvailable: controller.mediator.isNewerVersion(availableVersion, version)
        }
    }

    Component.onCompleted: refresh()
    onReceiverClicked: controller.tryContinue(UIFirmwareUpdateMediator.TessolinReceiver,
                                              controller.receiverPage)
    onHeadsetClicked: controller.tryContinue(UIFirmwareUpdateMediator.TessolinHeadset,
                                             controller.headsetPage)

    Connections {
        target: page.controller.mediator
        function onDevicesChanged() { page.refresh() }
        function onVersionsChanged() { page.refresh() }
    }
}
