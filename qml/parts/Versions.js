.pragma library

// Where the headset is offered on the welcome page.
function systemOffersHeadset(osType, platformOs) {
    return osType === "windows" || platformOs === "linux"
}
