import QtQuick 2.12
import "../pages"

// The re-pair instructions as the main window shows them. `controller` is the window's controller.
RepairPage {
    objectName: "repairPage"

    property QtObject controller

    onBackClicked: controller.show(controller.receiverPage)
    onNextClicked: controller.startRepair()
}
