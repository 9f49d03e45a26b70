.pragma library

// Only versions of exactly two fields compare: anything else counts as 0, like an empty text.
function parse(version) {
    if (!version)
        return 0
    var parts = String(version).split(".")
    if (parts.length !== 2)
        return 0
    return (parts[0] << 16) | (parts[1] << 8)
}

// On Windows, receiver updates need a kernel of build 9200 or later; the build is the third field.
function kernelAllowsReceiverUpdate(kernelVersion) {
    var fields = String(kernelVersion).split(".")
    return fields.length >= 3 && Number(fields[2]) >= 9200
}

// Where both devices can be updated: Windows from build 9200 on, and Linux, whose hidraw
// interface serves the receiver and the headset alike. `platformOs` is Qt.platform.os; `osType`
// and `kernelVersion` come from the application object.
function systemAllowsReceiverUpdate(osType, kernelVersion, platformOs) {
    if (osType === "windows")
        return kernelAllowsReceiverUpdate(kernelVersion)
    return platformOs === "linux"
}

// Where the headset is offered on the welcome page.
function systemOffersHeadset(osType, platformOs) {
    return osType === "windows" || platformOs === "linux"
}
