import QtQuick 2.12
import Kestrova.UIMediator.Enums 1.0
import "../pages"
import ".."

// The headset's page as the main window shows it. `controller` is the window's controller.
HeadsetPage {
    id: page
    objectName: "headsetPage"

    property QtObject controller
    readonly property int deviceType: UIFirmwareUpdateMediator.TessolinHeadset

    DevicePageDriver { page: page; deviceType: page.deviceType; window: page.controller }
}
