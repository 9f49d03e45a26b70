import QtQuick 2.12
import QtTest 1.12
import "qrc:/controls"

TestCase {
    id: testCase
    name: "WelcomePage"
    width: 540
    height: 440
    visible: true
    when: windowShown

    readonly property string noDeviceMessage: "Please connect a product to start. The headset should be connected via USB cable to update."
    readonly property string chooseMessage: "Choose a product to begin. Please connect your headset via USB cable to update."

    function init() {
        App.reset()
    }

    function createPage(properties) {
        var component = Qt.createComponent("qrc:/pages/WelcomePage.qml")
        compare(component.status, Component.Ready, component.errorString())
        var page = createTemporaryObject(component, testCase, properties)
        verify(page)
        page.anchors.fill = testCase
        return page
    }

    function test_devices_data() {
        return [
            { tag: "no device", os: "windows", receiver: false, headset: false, message: noDeviceMessage,
              receiverImage: "qrc:/images/device/dongle_disabled.png", receiverLabel: true,
              headsetImage: "qrc:/images/device/headset_disabled.png", headsetLabel: true, headsetShown: true },
            { tag: "receiver", os: "windows", receiver: true, headset: false, message: chooseMessage,
              receiverImage: "qrc:/images/device/dongle.png", receiverLabel: false,
              headsetImage: "qrc:/images/device/headset_disabled.png", headsetLabel: true, headsetShown: true },
            { tag: "headset", os: "windows", receiver: false, headset: true, message: chooseMessage,
              receiverImage: "qrc:/images/device/dongle_disabled.png", receiverLabel: true,
              headsetImage: "qrc:/images/device/headset.png", headsetLabel: false, headsetShown: true },
            { tag: "both", os: "windows", receiver: true, headset: true, message: chooseMessage,
              receiverImage: "qrc:/images/device/dongle.png", receiverLabel: false,
              headsetImage: "qrc:/images/device/headset.png", headsetLabel: false, headsetShown: true },
            { tag: "no device, on Linux", os: "debian", receiver: false, headset: false, message: noDeviceMessage,
              receiverImage: "qrc:/images/device/dongle_disabled.png", receiverLabel: true,
              headsetImage: "qrc:/images/device/headset_disabled.png", headsetLabel: true, headsetShown: true },
        ]
    }

    function test_devices(data) {
        // A Linux system's case: the Windows build runs on Windows alone.
        if (data.os !== "windows" && Qt.platform.os !== "linux")
            skip("a Linux system under the Windows build")
        App.osType = data.os
        var page = createPage({ receiverButtonEnabled: data.receiver, headsetButtonEnabled: data.headset })
        var receiverButton = findChild(page, "receiverButton")
        var headsetButton = findChild(page, "headsetButton")
        compare(findChild(page, "title").text, "The latest and greatest.")
        compare(findChild(page, "message").text, data.message)
        compare(receiverButton.enabled, data.receiver)
        compare(String(findChild(receiverButton, "picture").source), data.receiverImage)
        compare(findChild(receiverButton, "disabledLabel").visible, data.receiverLabel)
        compare(findChild(receiverButton, "disabledLabel").text, "No receiver connected")
        compare(headsetButton.visible, data.headsetShown)
        compare(String(findChild(headsetButton, "picture").source), data.headsetImage)
        compare(findChild(headsetButton, "disabledLabel").visible, data.headsetLabel)
        compare(findChild(headsetButton, "disabledLabel").text, "No headset connected")
    }

    function test_clicks_data() {
        return [
            { tag: "receiver, enabled",  button: "receiverButton", enabled: true,  signal: "receiverClicked" },
            { tag: "receiver, disabled", button: "receiverButton", enabled: false, signal: "receiverClicked" },
            { tag: "headset, enabled",   button: "headsetButton",  enabled: true,  signal: "headsetClicked" },
            { tag: "headset, disabled",  button: "headsetButton",  enabled: false, signal: "headsetClicked" },
        ]
    }

    function test_clicks(data) {
        var page = createPage({ receiverButtonEnabled: data.enabled, headsetButtonEnabled: data.enabled })
        var receiverSpy = createTemporaryObject(spyComponent, testCase, { target: page, signalName: "receiverClicked" })
        var headsetSpy = createTemporaryObject(spyComponent, testCase, { target: page, signalName: "headsetClicked" })
        var button = findChild(page, data.button)
        waitForRendering(page)
        mouseClick(button)
        var expected = data.enabled ? 1 : 0
        compare(receiverSpy.count, data.signal === "receiverClicked" ? expected : 0)
        compare(headsetSpy.count, data.signal === "headsetClicked" ? expected : 0)
    }

    // Enabled device buttons light up under the pointer; disabled ones stay faint, their panel a
    // little darker for the label's contrast.
    function test_hover_data() {
        return [
            { tag: "enabled",  enabled: true,  colour: "#ffffff", opacity: 0.9 },
            { tag: "disabled", enabled: false, colour: "#000000", opacity: 0.12 },
        ]
    }

    function test_hover(data) {
        var page = createPage({ receiverButtonEnabled: data.enabled })
        var button = findChild(page, "receiverButton")
        waitForRendering(page)
        compare(String(button.background.color), "#000000")
        mouseMove(button, button.width / 2, button.height / 2)
        if (data.enabled)
            tryVerify(function() { return button.hovered }, 5000)
        compare(String(button.background.color), data.colour)
        compare(button.background.opacity.toFixed(2), data.opacity.toFixed(2))
        compare(button.background.radius, 28)
        compare(button.background.implicitWidth, 180)
    }

    // The two tiles are one size, whatever their pictures: the headset's is as tall as the panel.
    function test_tilesOneSize_data() {
        return [
            { tag: "connected", enabled: true },
            { tag: "not connected", enabled: false },
        ]
    }

    function test_tilesOneSize(data) {
        App.osType = "windows"
        var page = createPage({ receiverButtonEnabled: data.enabled, headsetButtonEnabled: data.enabled })
        var receiver = findChild(page, "receiverButton")
        var headset = findChild(page, "headsetButton")
        waitForRendering(page)
        compare(receiver.height, 180)
        compare(headset.height, 180)
        compare(receiver.width, headset.width)
        compare(receiver.mapToItem(page, 0, 0).y, headset.mapToItem(page, 0, 0).y)
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
