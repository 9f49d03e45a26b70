import QtQuick 2.12

// What the main window does for a receiver or a headset page, made a child of the page: fills the
// page from the mediator when it appears and whenever the mediator tells of a change (a device came
// or went, a version or the journal was read), leaves it when its one device is gone, and answers
// its DONE, back and UPDATE buttons. `window` is the main window's controller, with tryContinue(), startUpdate(),
// showWelcome() and the mediator's questions.
Item {
    id: driver

    property Item page
    property int deviceType
    property QtObject window
    // The page is the one the window shows: until then (built ahead, hidden) it follows no change
    // and leaves for no page; it is filled again when it is shown.
    property bool shown: false

    function refresh(fromCache) {
        page.dfu = window.isDFU(deviceType, fromCache)
        page.version = window.getVersionString(deviceType, true)
        page.access = window.getDeviceAccess(deviceType)
        page.availableVersion = window.getAvailableVersionString(deviceType)
        page.interruptedVersion = window.getInterruptedUpdate(deviceType)
    }

    visible: false
    Component.onCompleted: refresh(false)
    onShownChanged: if (shown) refresh(false)

    Connections {
        target: driver.window.mediator
        enabled: driver.shown

        // The device list changed: the page goes when its one device did.
        function onDevicesChanged() {
            if (driver.window.tryContinue(driver.deviceType))
                driver.refresh(true)
        }
        function onVersionsChanged() { driver.refresh(true) }
        // The journal was read: an update that did not finish may show now.
        function onJournalChanged() { driver.refresh(true) }
    }

    Connections {
        target: driver.page

        function onDoneClicked() { driver.window.showWelcome(driver.deviceType) }
        function onBackClicked() { driver.window.showWelcome(driver.deviceType) }
        function onUpdateClicked(path) { driver.window.startUpdate(driver.deviceType, path) }
        function onFileRefused(cause) { driver.window.showFileRefused(driver.deviceType, cause) }
    }
}
