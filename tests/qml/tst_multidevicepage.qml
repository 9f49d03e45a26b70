import QtQuick 2.12
import QtTest 1.12
import Kestrova.UIMediator.Enums 1.0

TestCase {
    id: testCase
    name: "MultiDevicePage"
    width: 540
    height: 440
    visible: true
    when: windowShown

    function createPage(properties) {
        var component = Qt.createComponent("qrc:/pages/MultiDevicePage.qml")
        compare(component.status, Component.Ready, component.errorString())
        var page = createTemporaryObject(component, testCase, properties)
        verify(page)
        page.anchors.fill = testCase
        return page
    }

    function test_texts_data() {
        return [
            { tag: "receivers", deviceType: UIFirmwareUpdateMediator.TessolinReceiver,
              title: "You have more than one receiver plugged in…",
              message: "Please remove the receivers you do not wish to update right now.",
              picture: "qrc:/images/device/dongle.png" },
            { tag: "headsets", deviceType: UIFirmwareUpdateMediator.TessolinHeadset,
              title: "You have more than one headset plugged in…",
              message: "Please remove the headsets you do not wish to update right now.",
              picture: "qrc:/images/device/headset.png" },
            { tag: "unknown device type", deviceType: UIFirmwareUpdateMediator.Unknown,
              title: "", message: "", picture: "" },
        ]
    }

    function test_texts(data) {
        var page = createPage({ deviceType: data.deviceType })
        compare(findChild(page, "title").text, data.title)
        compare(findChild(page, "message").text, data.message)
        compare(findChild(page, "message").lineHeight, 1.2)
        var tryAgain = findChild(page, "tryAgainButton")
        compare(tryAgain.text, "TRY AGAIN")
        verify(tryAgain.highlighted)
        // Without a device list, two copies of the picture side by side and no labels.
        var devices = findAll(page, "device")
        compare(devices.map(function(device) { return String(findChild(device, "devicePicture").source) }),
                [data.picture, data.picture])
        compare(devices.filter(function(device) { return findChild(device, "serialLabel").visible }).length, 0)
        if (data.picture)
            verify(devices[1].x >= devices[0].x + devices[0].width)
    }

    // Every child of `item`, at any depth, of the object name.
    function findAll(item, name) {
        var found = []
        for (var i = 0; i < item.children.length; ++i) {
            if (item.children[i].objectName === name)
                found.push(item.children[i])
            found = found.concat(findAll(item.children[i], name))
        }
        return found
    }

    // Each device with its serial number and version under its picture; the accessible name says both.
    function test_deviceList_data() {
        return [
            { tag: "two receivers", deviceType: UIFirmwareUpdateMediator.TessolinReceiver,
              devices: [{ serial: "RX-1", version: "1.40", dfu: false }, { serial: "RX-2", version: "1.38", dfu: false }],
              serials: ["RX-1", "RX-2"], versions: ["Firmware 1.40", "Firmware 1.38"],
              names: ["Receiver RX-1, firmware 1.40", "Receiver RX-2, firmware 1.38"] },
            { tag: "three headsets, one in update mode, one without serial",
              deviceType: UIFirmwareUpdateMediator.TessolinHeadset,
              devices: [{ serial: "HS-1", version: "1.40", dfu: false }, { serial: "HS-2", version: "", dfu: true },
                        { serial: "", version: "", dfu: false }],
              serials: ["HS-1", "HS-2", "No serial number"], versions: ["Firmware 1.40", "In update mode", ""],
              names: ["Headset HS-1, firmware 1.40", "Headset HS-2, in update mode", "Headset No serial number"] },
        ]
    }

    function test_deviceList(data) {
        var page = createPage({ deviceType: data.deviceType, devices: data.devices })
        waitForRendering(page)
        var devices = findAll(page, "device")
        compare(devices.length, data.devices.length)
        for (var i = 0; i < devices.length; ++i) {
            compare(findChild(devices[i], "serialLabel").text, data.serials[i])
            verify(findChild(devices[i], "serialLabel").visible)
            compare(findChild(devices[i], "deviceVersionLabel").text, data.versions[i])
            compare(findChild(devices[i], "devicePicture").Accessible.name, data.names[i])
            // Every picture keeps a visible size and stays within the page.
            var picture = findChild(devices[i], "devicePicture")
            verify(picture.paintedWidth > 20)
            var left = picture.mapToItem(page, 0, 0).x
            verify(left >= 0 && left + picture.width <= page.width)
        }
    }

    // A tile picks its device for the update: only one that has an update and a serial number no
    // other device on the page carries.
    function test_pick_data() {
        var devices = [{ serial: "RX-1", version: "1.40", dfu: false },
                       { serial: "RX-2", version: "1.41", dfu: false },
                       { serial: "RX-3", version: "", dfu: true },
                       { serial: "", version: "1.38", dfu: false },
                       { serial: "RX-5", version: "1.38", dfu: false },
                       { serial: "RX-5", version: "1.39", dfu: false }]
        return [
            { tag: "older firmware", devices: devices, index: 0, picked: "RX-1" },
            { tag: "up to date", devices: devices, index: 1, picked: "" },
            { tag: "in update mode", devices: devices, index: 2, picked: "RX-3" },
            { tag: "no serial number", devices: devices, index: 3, picked: "" },
            { tag: "one serial number, two devices", devices: devices, index: 4, picked: "" },
            { tag: "nothing to install", devices: devices, index: 0, picked: "", available: "" },
        ]
    }

    function test_pick(data) {
        var page = createPage({
            deviceType: UIFirmwareUpdateMediator.TessolinReceiver,
            devices: data.devices,
            availableVersion: data.available === undefined ? "1.41" : data.available,
            isNewerVersion: function(available, current) { return available > current }
        })
        var spy = createTemporaryObject(spyComponent, testCase, { target: page, signalName: "deviceClicked" })
        waitForRendering(page)
        var tile = findAll(page, "device")[data.index]
        compare(tile.enabled, data.picked !== "")
        mouseClick(tile)
        compare(spy.count, data.picked !== "" ? 1 : 0)
        if (data.picked !== "")
            compare(spy.signalArguments[0][0], data.picked)
    }

    function test_default() {
        var page = createPage({})
        compare(page.deviceType, UIFirmwareUpdateMediator.TessolinReceiver)
    }

    function test_clicks_data() {
        return [
            { tag: "try again", button: "tryAgainButton", signal: "tryAgainClicked" },
            { tag: "back",      button: "backButton",     signal: "backClicked" },
        ]
    }

    function test_clicks(data) {
        var page = createPage({})
        var signals = ["tryAgainClicked", "backClicked"]
        var spies = signals.map(function(name) {
            return createTemporaryObject(spyComponent, testCase, { target: page, signalName: name })
        })
        waitForRendering(page)
        mouseClick(findChild(page, data.button))
        for (var i = 0; i < signals.length; ++i)
            compare(spies[i].count, signals[i] === data.signal ? 1 : 0, signals[i])
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
