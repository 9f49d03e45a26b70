import QtQuick 2.12
import "../pages"

// The page of a re-pair that found no headset, as the main window shows it. `controller` is the
// window's controller.
NoDeviceRepairPage {
    objectName: "noDeviceRepairPage"

    property QtObject controller

    onBackClicked: controller.show(controller.repairPage)
    onTryAgainClicked: controller.startRepair()
}
