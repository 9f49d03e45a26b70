import QtQuick 2.12
import QtTest 1.12
import Kestrova.UIMediator.Enums 1.0

TestCase {
    id: testCase
    name: "InstallFilePage"
    width: 540
    height: 440
    visible: true
    when: windowShown

    function createPage(properties) {
        var component = Qt.createComponent("qrc:/pages/InstallFilePage.qml")
        compare(component.status, Component.Ready, component.errorString())
        var page = createTemporaryObject(component, testCase, properties)
        verify(page)
        page.anchors.fill = testCase
        return page
    }

    function facts(usable, target, version, deviceVersion, change, cause) {
        return { usable: usable, target: target, version: version, deviceVersion: deviceVersion,
                 change: change, cause: cause, fileName: "fw_T1.42.0.dfu" }
    }

    function test_facts_data() {
        var R = UIFirmwareUpdateMediator.TessolinReceiver
        var H = UIFirmwareUpdateMediator.TessolinHeadset
        return [
            { tag: "update", type: R, facts: facts(true, "receiver", "1.42", "1.40", "update", ""),
              target: "Firmware 1.42 for the receiver", change: "Your receiver runs 1.40: this is an update.",
              install: true },
            { tag: "reinstall", type: H, facts: facts(true, "headset", "1.41", "1.41", "reinstall", ""),
              target: "Firmware 1.41 for the headset",
              change: "Your headset runs 1.41 already: this installs it again.", install: true },
            { tag: "downgrade", type: R, facts: facts(true, "any", "1.30", "1.41", "downgrade", ""),
              target: "Firmware 1.30 for either device",
              change: "Your receiver runs 1.41: this installs an older version.", install: true },
            { tag: "device in update mode", type: R, facts: facts(true, "receiver", "1.42", "", "unknown", ""),
              target: "Firmware 1.42 for the receiver", change: "The version your receiver runs is not known.",
              install: true },
            { tag: "wrong device", type: R,
              facts: facts(false, "headset", "1.42", "1.40", "update", "This file is not firmware for your receiver."),
              target: "Firmware 1.42 for the headset", cause: "This file is not firmware for your receiver.",
              install: false },
            { tag: "no suffix", type: H, facts: facts(false, "", "", "1.40", "unknown", "This is not a firmware file."),
              target: "", cause: "This is not a firmware file.", install: false },
        ]
    }

    // What the file is, what it does to the device, and INSTALL only for a file that fits.
    function test_facts(data) {
        var page = createPage({ deviceType: data.type, path: "/tmp/fw_T1.42.0.dfu", facts: data.facts })
        compare(findChild(page, "title").text, "Install from a file")
        compare(findChild(page, "fileName").text, "fw_T1.42.0.dfu")
        compare(findChild(page, "target").text, data.target)
        compare(findChild(page, "target").visible, data.target.length > 0)
        compare(findChild(page, "change").visible, data.install)
        if (data.install)
            compare(findChild(page, "change").text, data.change)
        compare(findChild(page, "cause").visible, !data.install)
        if (!data.install)
            compare(findChild(page, "cause").text, data.cause)
        compare(findChild(page, "installButton").visible, data.install)
        compare(findChild(page, "cancelButton").text, "CANCEL")
    }

    function test_clicks_data() {
        return [
            { tag: "INSTALL", button: "installButton", signal: "installClicked" },
            { tag: "CANCEL", button: "cancelButton", signal: "cancelClicked" },
            { tag: "back", button: "backButton", signal: "backClicked" },
        ]
    }

    function test_clicks(data) {
        var page = createPage({ facts: facts(true, "receiver", "1.42", "1.40", "update", "") })
        var names = ["installClicked", "cancelClicked", "backClicked"]
        var spies = names.map(function(name) {
            return createTemporaryObject(spyComponent, testCase, { target: page, signalName: name })
        })
        waitForRendering(page)
        mouseClick(findChild(page, data.button))
        for (var i = 0; i < names.length; ++i)
            compare(spies[i].count, names[i] === data.signal ? 1 : 0, names[i])
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
