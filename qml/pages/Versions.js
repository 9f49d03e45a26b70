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

// Receiver updates need a kernel of build 9200 or later; the build is the third field.
function kernelAllowsReceiverUpdate(kernelVersion) {
    var fields = String(kernelVersion).split(".")
    return fields.length >= 3 && Number(fields[2]) >= 9200
}

// The systems on which the program drives both devices: Windows, and Linux through hidraw, which
// has no counterpart of the Windows build limit.
function systemSupportsHeadset(osType) {
    return osType === "windows" || osType === "linux"
}

function systemAllowsReceiverUpdate(osType, kernelVersion) {
    if (osType === "linux")
        return true
    return osType === "windows" && kernelAllowsReceiverUpdate(kernelVersion)
}
