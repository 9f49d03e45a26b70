.pragma library
.import Kestrova.UIMediator.Enums 1.0 as Enums
.import "Versions.js" as Versions

// The text for a device type; an unknown type gives an empty text and an assertion report.
function forDevice(deviceType, receiverText, headsetText) {
    if (deviceType === Enums.UIFirmwareUpdateMediator.TessolinReceiver)
        return receiverText
    if (deviceType === Enums.UIFirmwareUpdateMediator.TessolinHeadset)
        return headsetText
    console.assert(false, "unknown device type - " + deviceType)
    return ""
}

// What a screen reader says for a device tile of the welcome page: the device and what is known of
// it (`state` holds count, dfu, version and availableVersion, as the main window reads them).
function tileName(deviceType, state) {
    var receiver = deviceType === Enums.UIFirmwareUpdateMediator.TessolinReceiver
    var count = state ? state.count : 0
    if (count === 0)
        return forDevice(deviceType, qsTr("Receiver, not connected"), qsTr("Headset, not connected"))
    if (count > 1)
        return (receiver ? qsTr("Receiver, %1 connected") : qsTr("Headset, %1 connected")).arg(count)
    if (state.dfu)
        return forDevice(deviceType, qsTr("Receiver, in update mode"), qsTr("Headset, in update mode"))
    if (!state.version)
        return forDevice(deviceType, qsTr("Receiver, connected"), qsTr("Headset, connected"))
    if (Versions.parse(state.availableVersion) > Versions.parse(state.version))
        return (receiver ? qsTr("Receiver, firmware %1, update %2 available")
                         : qsTr("Headset, firmware %1, update %2 available"))
            .arg(state.version).arg(state.availableVersion)
    return (receiver ? qsTr("Receiver, firmware %1, up to date") : qsTr("Headset, firmware %1, up to date"))
        .arg(state.version)
}
