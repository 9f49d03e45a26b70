import QtQuick 2.12
import "../pages"

// The progress of an update or a re-pair, as the main window shows it: `operation` is "update" or
// "repair". `controller` is the window's controller.
ProgressPage {
    id: page
    objectName: "progressPage"

    property QtObject controller
    property string operation

    type: operation === "repair" ? ProgressPage.Repair
        : operation === "update" ? ProgressPage.Update
        : ProgressPage.Unknown

    Connections {
        target: page.controller.mediator

        function onUpdateStatusChanged(status, deviceType) {
            page.status = status
        }
        function onRepairStatusChanged(status, deviceType) {
            page.status = status
        }
        function onUpdateProgressChanged(percents, deviceType) {
            page.indeterminate = false
            page.percents = percents
        }
    }
}
