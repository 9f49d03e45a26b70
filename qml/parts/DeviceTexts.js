.pragma library
.import Kestrova.UIMediator.Enums 1.0 as Enums

// The text for a device type; an unknown type gives an empty text and an assertion report.
function forDevice(deviceType, receiverText, headsetText) {
    if (deviceType === Enums.UIFirmwareUpdateMediator.TessolinReceiver)
        return receiverText
    if (deviceType === Enums.UIFirmwareUpdateMediator.TessolinHeadset)
        return headsetText
    console.assert(false, "unknown device type - " + deviceType)
    return ""
}
