import QtQuick 2.12
import QtQuick.Templates 2.12 as T
import Kestrova.UIMediator.Enums 1.0
import "../pages"
import ".."

// The headset's page as the main window shows it. `controller` is the window's controller.
HeadsetPage {
    id: page
    objectName: "headsetPage"

    property QtObject controller
    // The page the window shows (not one built ahead).
    readonly property bool current: T.StackView.status === T.StackView.Active
    readonly property int deviceType: UIFirmwareUpdateMediator.TessolinHeadset

    DevicePageDriver {
        page: page
        deviceType: page.deviceType
        window: page.controller
        shown: page.current
    }
}
