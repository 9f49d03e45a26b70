import QtQuick 2.12

// What the main window does for a receiver or a headset page, made a child of the page: fills the
// page from the mediator when it appears and on every 200 ms tick (one enumeration per tick), leaves
// it when its one device is gone, and answers its DONE, back and UPDATE buttons. `window` is the
// main window's controller, with tryContinue(), startUpdate() and showWelcome().
Item {
    id: driver

    property Item page
    property int deviceType
    property QtObject window

    readonly property QtObject mediator: window.mediator

    function refresh(fromCache) {
        page.dfu = mediator.isDFU(deviceType, fromCache)
        page.version = mediator.getVersionString(deviceType, true)
        page.access = mediator.getDeviceAccess(deviceType)
        page.availableVersion = mediator.getAvailableVersionString(deviceType)
    }

    visible: false
    Component.onCompleted: refresh(false)

    Timer {
        interval: 200
        repeat: true
        running: true
        onTriggered: {
            if (driver.window.tryContinue(driver.deviceType))
                driver.refresh(true)
        }
    }

    Connections {
        target: driver.page

        function onDoneClicked() { driver.window.showWelcome() }
        function onBackClicked() { driver.window.showWelcome() }
        function onUpdateClicked(path) { driver.window.startUpdate(driver.deviceType, path) }
    }
}
