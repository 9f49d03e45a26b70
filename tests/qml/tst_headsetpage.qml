import QtQuick 2.12
import QtTest 1.12
import Kestrova.UIMediator.Enums 1.0

TestCase {
    id: testCase
    name: "HeadsetPage"
    width: 540
    height: 440
    visible: true
    when: windowShown

    readonly property string upToDateMessage: "Your headset is already up to date."
    readonly property string updateMessage: "Keep your headset plugged in with its USB cable during the update."

    function init() {
        App.reset()
    }

    function createPage(properties) {
        var component = Qt.createComponent("qrc:/pages/HeadsetPage.qml")
        compare(component.status, Component.Ready, component.errorString())
        var page = createTemporaryObject(component, testCase, properties)
        verify(page)
        page.anchors.fill = testCase
        return page
    }

    function shownButtons(page) {
        return ["updateButton", "doneButton"]
            .map(function(name) { return findChild(page, name) })
            .filter(function(button) { return button.visible })
            .map(function(button) { return button.text + (button.highlighted ? "*" : "") })
    }

    // No system test on this page: the OS and kernel rows show the same as on Windows.
    function test_versions_data() {
        return [
            { tag: "2.10 against 2.12", os: "windows", kernel: "6.2.9200", dfu: false, version: "2.10",
              available: "2.12", message: updateMessage, versionText: "Firmware Version: 2.10",
              availableShown: true, availableText: "2.12 available", buttons: ["UPDATE*"] },
            { tag: "2.10 against 2.12, old kernel, not windows", os: "debian", kernel: "6.1.0", dfu: false,
              version: "2.10", available: "2.12", message: updateMessage, versionText: "Firmware Version: 2.10",
              availableShown: true, availableText: "2.12 available", buttons: ["UPDATE*"] },
            { tag: "2.12 against 2.12", os: "windows", kernel: "6.2.9200", dfu: false, version: "2.12",
              available: "2.12", message: upToDateMessage, versionText: "Firmware Version: 2.12",
              availableShown: false, availableText: "", buttons: ["DONE*"] },
            { tag: "update mode, versions equal", os: "windows", kernel: "6.2.9200", dfu: true, version: "2.12",
              available: "2.12", message: upToDateMessage, versionText: "Firmware Version: 2.12",
              availableShown: false, availableText: "", buttons: ["UPDATE*"] },
            { tag: "update mode without a version", os: "debian", kernel: "6.1.0", dfu: true, version: "",
              available: "2.12", message: updateMessage, versionText: "Firmware Version: Unknown",
              availableShown: true, availableText: "2.12 available", buttons: ["UPDATE*"] },
            { tag: "three-field version", os: "windows", kernel: "6.2.9200", dfu: false, version: "2.12.0",
              available: "2.12", message: updateMessage, versionText: "Firmware Version: 2.12.0",
              availableShown: true, availableText: "2.12 available", buttons: ["UPDATE*"] },
        ]
    }

    function test_versions(data) {
        // A Linux system's case: the Windows build runs on Windows alone.
        if (data.os !== "windows" && Qt.platform.os !== "linux")
            skip("a Linux system under the Windows build")
        App.osType = data.os
        App.osKernelVersion = data.kernel
        var page = createPage({ dfu: data.dfu, version: data.version, availableVersion: data.available })
        compare(findChild(page, "title").text, "Headset")
        compare(findChild(page, "message").text, data.message)
        compare(findChild(page, "versionLabel").text, data.versionText)
        compare(findChild(page, "availableLabel").text, data.availableText)
        compare(findChild(page, "availableLabel").visible, data.availableShown)
        compare(findChild(page, "separatorLabel").visible, data.availableShown)
        compare(shownButtons(page), data.buttons)
        compare(page.repairClicked, undefined)
    }

    function test_access_data() {
        return [
            { tag: "no access", access: UIFirmwareUpdateMediator.NoAccess,
              message: Qt.platform.os === "linux"
                       ? "Pellora is not allowed to use this headset yet: unplug it and plug it in again. If this page stays, Pellora needs to be given access once."
                       : "Pellora can\u2019t open your headset. Unplug it and plug it in again.",
              accessHelp: Qt.platform.os === "linux", support: false },
            { tag: "no answer", access: UIFirmwareUpdateMediator.NoAnswer,
              message: "Your headset isn\u2019t answering. Unplug it and plug it in again.", accessHelp: false,
              support: true },
        ]
    }

    // A headset Pellora cannot talk to is offered no update, only DONE and what to do.
    function test_access(data) {
        var page = createPage({ access: data.access, version: "", availableVersion: "2.12" })
        compare(findChild(page, "message").text, data.message)
        compare(findChild(page, "versionLabel").text, "Firmware Version: Unknown")
        compare(findChild(page, "availableLabel").visible, false)
        compare(shownButtons(page), ["DONE*"])
        compare(findChild(page, "helpLink").visible, data.support)
        compare(findChild(page, "accessHelpLink").visible, data.accessHelp)
        if (data.accessHelp) {
            findChild(page, "accessHelpLink").clicked()
            compare(String(App.lastOpenedUrl), String(App.accessHelpUrl))
        }
    }

    function test_clicks_data() {
        return [
            { tag: "UPDATE", available: "2.12", alt: false, button: "updateButton", signal: "updateClicked" },
            { tag: "DONE",   available: "2.10", alt: false, button: "doneButton",   signal: "doneClicked" },
            { tag: "back",   available: "2.12", alt: false, button: "backButton",   signal: "backClicked" },
            { tag: "UPDATE with Alt", available: "2.12", alt: true, button: "updateButton", signal: "" },
        ]
    }

    function test_clicks(data) {
        // The Linux program's own file dialog; Windows' is the system's (tst_windowsdesktop).
        if (data.alt && Qt.platform.os !== "linux")
            skip("the Linux program's file dialog")
        if (data.alt)
            App.keyboardModifiers = Qt.AltModifier
        var page = createPage({ version: "2.10", availableVersion: data.available })
        var signals = ["updateClicked", "doneClicked", "backClicked"]
        var spies = signals.map(function(name) {
            return createTemporaryObject(spyComponent, testCase, { target: page, signalName: name })
        })
        waitForRendering(page)
        mouseClick(findChild(page, data.button))
        for (var i = 0; i < signals.length; ++i)
            compare(spies[i].count, signals[i] === data.signal ? 1 : 0, signals[i])
        var dialog = findChild(page, "fileDialog")
        if (data.alt) {
            verify(dialog)
            tryVerify(function() { return dialog.visible }, 10000)
            // Its file list is built in the background: closed before that, it would leak it.
            tryVerify(function() { return App.fileDialogListed() }, 10000)
            dialog.selectExisting = false
            dialog.clearSelection()
            verify(dialog.addSelection("file:///home/user/headset.dfu"))
            dialog.accept()
            tryCompare(spies[0], "count", 1, 5000)
            compare(spies[0].signalArguments[0][0], "/home/user/headset.dfu")
        } else {
            // Made only when the user asks for a file.
            verify(!dialog)
            if (data.signal === "updateClicked")
                compare(spies[0].signalArguments[0][0], "")
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
