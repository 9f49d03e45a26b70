import QtQuick 2.12
import QtTest 1.12
import Kestrova.UIMediator.Enums 1.0

// What a screen reader is told, as the pages set it: names that say what a control does or shows
// (the device tiles with their firmware), a description on every button, the pictures that carry
// meaning named, and the pages named by their titles. tests/a11y reads the same through AT-SPI.
TestCase {
    id: testCase
    name: "AccessibleNames"
    width: 540
    height: 440
    visible: true
    when: windowShown

    readonly property int receiver: UIFirmwareUpdateMediator.TessolinReceiver
    readonly property int headset: UIFirmwareUpdateMediator.TessolinHeadset

    function init() {
        App.reset()
    }

    function createPage(name, properties) {
        var component = Qt.createComponent("qrc:/pages/" + name + ".qml")
        compare(component.status, Component.Ready, component.errorString())
        var page = createTemporaryObject(component, testCase, properties)
        verify(page)
        page.anchors.fill = testCase
        return page
    }

    function test_tiles_data() {
        var one = function(version, available, dfu, newer) {
            return { count: 1, version: version, availableVersion: available, dfu: dfu, newerAvailable: newer }
        }
        return [
            { tag: "update available", enabled: true, state: one("1.40", "1.41", false, true), device: receiver,
              name: "Receiver, firmware 1.40, update 1.41 available" },
            { tag: "up to date", enabled: true, state: one("1.41", "1.41", false, false), device: headset,
              name: "Headset, firmware 1.41, up to date" },
            { tag: "update mode", enabled: true, state: one("", "1.41", true, true), device: receiver,
              name: "Receiver, in update mode" },
            { tag: "version unread", enabled: true, state: one("", "1.41", false, true), device: headset,
              name: "Headset, connected" },
            { tag: "two", enabled: true, state: { count: 2 }, device: receiver, name: "Receiver, 2 connected" },
            { tag: "none", enabled: false, state: { count: 0 }, device: receiver, name: "Receiver, not connected" },
            { tag: "none, state not known", enabled: false, state: undefined, device: headset,
              name: "Headset, not connected" },
        ]
    }

    function test_tiles(data) {
        var receiverTile = data.device === receiver
        var properties = receiverTile ? { receiverButtonEnabled: data.enabled } : { headsetButtonEnabled: data.enabled }
        if (data.state !== undefined)
            properties[receiverTile ? "receiverState" : "headsetState"] = data.state
        var page = createPage("WelcomePage", properties)
        var tile = findChild(page, receiverTile ? "receiverButton" : "headsetButton")
        compare(tile.Accessible.name, data.name)
        compare(tile.Accessible.role, Accessible.Button)
        compare(tile.enabled, data.enabled)
        // A tile without its device stays in the tree, a button whose interface reports it
        // unavailable, and says why; its label is not read a second time.
        compare(tile.Accessible.ignored, false)
        compare(tile.Accessible.description === "Unavailable until the device is plugged in.", !data.enabled)
        verify(tile.Accessible.description.length > 0)
        compare(findChild(tile, "disabledLabel").Accessible.ignored, true)
    }

    // Every control and meaningful picture of every page is named; buttons also say what they do.
    function test_everythingNamed_data() {
        var S = UIFirmwareUpdateMediator
        return [
            { tag: "welcome", page: "WelcomePage", properties: {}, title: "The latest and greatest." },
            { tag: "receiver", page: "ReceiverPage", properties: { version: "1.40", availableVersion: "1.41" },
              title: "Receiver" },
            { tag: "headset", page: "HeadsetPage", properties: { version: "1.40", availableVersion: "1.41" },
              title: "Headset" },
            { tag: "several", page: "MultiDevicePage",
              properties: { devices: [{ serial: "A", version: "1.40" }, { serial: "B", version: "1.38" }] },
              title: "You have more than one receiver plugged in…" },
            { tag: "progress", page: "ProgressPage",
              properties: { status: S.Updating, indeterminate: false, percents: 30 }, title: "Progress" },
            { tag: "progress, starting", page: "ProgressPage", properties: { status: S.Started }, title: "Progress" },
            { tag: "final", page: "FinalPage", properties: {}, title: "You're all set!" },
            { tag: "error", page: "ErrorPage", properties: {}, title: "Something went wrong…" },
            { tag: "re-pair", page: "RepairPage", properties: {}, title: "Re-pair" },
            { tag: "install from a file", page: "InstallFilePage",
              properties: { facts: { usable: true, fileName: "x.dfu", target: "receiver", version: "1.42" } },
              title: "Install from a file" },
            { tag: "error, try again", page: "ErrorPage", properties: { retryOffered: true },
              title: "Something went wrong…" },
            { tag: "re-pair failure", page: "NoDeviceRepairPage", properties: {},
              title: "Hmm. We’re not seeing your headset…" },
        ]
    }

    function shownItems(item, found) {
        for (var i = 0; i < item.children.length; ++i) {
            var child = item.children[i]
            if (!child.visible)
                continue
            found.push(child)
            shownItems(child, found)
        }
        return found
    }

    function test_everythingNamed(data) {
        var page = createPage(data.page, data.properties)
        compare(page.title, data.title)
        var items = shownItems(page, [])
        var controls = items.filter(function(item) {
            return item.focusPolicy !== undefined && (item.clicked !== undefined || item.value !== undefined
                                                      || item.running !== undefined)
        })
        verify(controls.length > 0)
        controls.forEach(function(control) {
            if (control.Accessible.ignored)
                return
            verify(control.Accessible.name.length > 0, "unnamed " + control + " " + control.objectName)
            if (control.clicked !== undefined)
                verify(control.Accessible.description.length > 0, "no description on " + control.Accessible.name)
        })
        // Pictures are either named or left out of the tree: a picture with a role has a name.
        items.filter(function(item) { return item.Accessible.role === Accessible.Graphic })
             .forEach(function(picture) { verify(picture.Accessible.name.length > 0, "unnamed picture " + picture) })
    }

    function test_backArrow() {
        var page = createPage("ReceiverPage", {})
        var back = findChild(page, "backButton")
        compare(back.Accessible.name, "Back")
        verify(back.Accessible.description.length > 0)
        compare(page.backButton, back)
    }
}
