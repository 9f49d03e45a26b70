import QtQuick 2.12

// What the main window does for a receiver or a headset page, made a child of the page: fills the
// page from the mediator when it appears and on every 200 ms tick (one enumeration per tick), leaves
// it when its one device is gone, and answers its DONE, back and UPDATE buttons. `window` is the
// main window's controller, with tryContinue(), startUpdate(), showWelcome() and the mediator's
// questions.
Item {
    id: driver

    property Item page
    property int deviceType
    property QtObject window

    function refresh(fromCache) {
        page.dfu = window.isDFU(deviceType, fromCache)
        page.version = window.getVersionString(deviceType, true)
        page.access = window.getDeviceAccess(deviceType)
        page.availableVersion = window.getAvailableVersionString(deviceType)
    }

    function tick() {
        if (window.tryContinue(deviceType))
            refresh(true)
    }

    visible: false
    // Connected to tick() rather than through a handler, as on the welcome page.
    Component.onCompleted: {
        refresh(false)
        ticker.triggered.connect(tick)
    }

    Timer {
        id: ticker
        interval: 200
        repeat: true
        running: true
    }

    Connections {
        target: driver.page

        function onDoneClicked() { driver.window.showWelcome(driver.deviceType) }
        function onBackClicked() { driver.window.showWelcome(driver.deviceType) }
        function onUpdateClicked(path) { driver.window.startUpdate(driver.deviceType, path) }
    }
}
