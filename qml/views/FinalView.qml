import QtQuick 2.12
import "../pages"

// The page of an operation that ended well, as the main window shows it: `ending` is "updated",
// "up-to-date" or "repaired". `controller` is the window's controller.
FinalPage {
    id: page
    objectName: "finalPage"

    property QtObject controller
    property string ending

    // The version is read again in the background once the device is back: the page takes it when
    // the mediator tells that it came in (or that the device came back).
    function takeVersion() {
        if (outcome === FinalPage.Updated && version.length === 0)
            version = controller.mediator.getVersionString(deviceType)
    }

    outcome: ending === "updated" ? FinalPage.Updated
           : ending === "up-to-date" ? FinalPage.UpToDate
           : ending === "repaired" ? FinalPage.Repaired
           : FinalPage.Done
    onDoneClicked: controller.showWelcome()
    Component.onCompleted: takeVersion()

    Connections {
        target: page.controller.mediator
        function onDevicesChanged() { page.takeVersion() }
        function onVersionsChanged() { page.takeVersion() }
    }
}
