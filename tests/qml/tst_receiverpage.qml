import QtQuick 2.12
import QtTest 1.12
import Kestrova.UIMediator.Enums 1.0
import "qrc:/parts/Versions.js" as Versions
import "qrc:/parts/FileUrls.js" as FileUrls

TestCase {
    id: testCase
    name: "ReceiverPage"
    width: 540
    height: 440
    visible: true
    when: windowShown

    readonly property string chooseMessage: "Please choose an option to begin."
    readonly property string upToDateMessage: "Your receiver is up to date. You can still re-pair it."
    readonly property string updateModeMessage: "Your receiver can\u2019t be paired during the update."

    function init() {
        App.reset()
        // Each test opens the file dialog afresh, where no file was picked yet.
        FileUrls.forgetFolder()
    }

    // The system a row names, whole: Windows, or a Linux distribution (the platform its product is
    // on), whichever build the test runs in.
    function setSystem(os, kernel) {
        App.osType = os
        App.osKernelVersion = kernel
        App.platform = os === "windows" ? "windows" : "linux"
    }

    function createPage(properties) {
        var component = Qt.createComponent("qrc:/pages/ReceiverPage.qml")
        compare(component.status, Component.Ready, component.errorString())
        var page = createTemporaryObject(component, testCase, properties)
        verify(page)
        page.anchors.fill = testCase
        return page
    }

    // The texts of the buttons shown, in row order; highlighted ones carry a star.
    function shownButtons(page) {
        return ["repairButton", "firstDoneButton", "updateButton", "secondDoneButton"]
            .map(function(name) { return findChild(page, name) })
            .filter(function(button) { return button.visible })
            .map(function(button) { return button.text + (button.highlighted ? "*" : "") })
    }

    function test_versions_data() {
        return [
            { tag: "1.40 against 1.41, kernel 9200", os: "windows", kernel: "6.2.9200",
              dfu: false, version: "1.40", available: "1.41", message: chooseMessage,
              versionText: "Firmware Version: 1.40", availableShown: true, availableText: "1.41 available",
              buttons: ["RE-PAIR*", "UPDATE*"] },
            { tag: "1.40 against 1.41, kernel 19041", os: "windows", kernel: "10.0.19041",
              dfu: false, version: "1.40", available: "1.41", message: chooseMessage,
              versionText: "Firmware Version: 1.40", availableShown: true, availableText: "1.41 available",
              buttons: ["RE-PAIR*", "UPDATE*"] },
            { tag: "1.40 against 1.41, kernel 9199", os: "windows", kernel: "6.1.9199",
              dfu: false, version: "1.40", available: "1.41", message: chooseMessage,
              versionText: "Firmware Version: 1.40", availableShown: false, availableText: "1.41 available",
              buttons: ["RE-PAIR*", "DONE*"] },
            { tag: "kernel without a build field", os: "windows", kernel: "6.2",
              dfu: false, version: "1.40", available: "1.41", message: chooseMessage,
              versionText: "Firmware Version: 1.40", availableShown: false, availableText: "1.41 available",
              buttons: ["RE-PAIR*", "DONE*"] },
            { tag: "1.40 against 1.41, on Linux", os: "debian", kernel: "6.1.0-28-amd64",
              dfu: false, version: "1.40", available: "1.41", message: chooseMessage,
              versionText: "Firmware Version: 1.40", availableShown: true, availableText: "1.41 available",
              buttons: ["RE-PAIR*", "UPDATE*"] },
            { tag: "1.41 against 1.41", os: "windows", kernel: "6.2.9200",
              dfu: false, version: "1.41", available: "1.41", message: upToDateMessage,
              versionText: "Firmware Version: 1.41", availableShown: false, availableText: "",
              buttons: ["RE-PAIR*", "DONE*"] },
            { tag: "1.42 against 1.41", os: "windows", kernel: "6.2.9200",
              dfu: false, version: "1.42", available: "1.41", message: upToDateMessage,
              versionText: "Firmware Version: 1.42", availableShown: false, availableText: "",
              buttons: ["RE-PAIR*", "DONE*"] },
            { tag: "update mode without a version", os: "windows", kernel: "6.2.9200",
              dfu: true, version: "", available: "1.41", message: updateModeMessage,
              versionText: "Firmware Version: Unknown", availableShown: true, availableText: "1.41 available",
              buttons: ["DONE*", "UPDATE*"] },
            { tag: "update mode, kernel 9199", os: "windows", kernel: "6.1.9199",
              dfu: true, version: "", available: "1.41", message: updateModeMessage,
              versionText: "Firmware Version: Unknown", availableShown: false, availableText: "1.41 available",
              buttons: ["DONE*", "DONE*"] },
            { tag: "three-field version", os: "windows", kernel: "6.2.9200",
              dfu: false, version: "1.41.0", available: "1.41", message: chooseMessage,
              versionText: "Firmware Version: 1.41.0", availableShown: true, availableText: "1.41 available",
              buttons: ["RE-PAIR*", "UPDATE*"] },
            { tag: "nothing known", os: "windows", kernel: "6.2.9200",
              dfu: false, version: "", available: "", message: upToDateMessage,
              versionText: "", availableShown: false, availableText: "",
              buttons: ["RE-PAIR*", "DONE*"] },
            { tag: "no version, not in update mode", os: "windows", kernel: "6.2.9200",
              dfu: false, version: "", available: "1.41", message: chooseMessage,
              versionText: "", availableShown: false, availableText: "",
              buttons: ["RE-PAIR*", "UPDATE*"] },
        ]
    }

    // Where the headset is offered; the welcome page asks with the build's platform, so the other
    // platforms are asked directly. Which systems may update is the mediator's rule (tst_uimediator, updateOfferedAlike).
    function test_systemSupport_data() {
        return [
            { tag: "windows 9200",       os: "windows", platform: "windows", headset: true },
            { tag: "windows 9199",       os: "windows", platform: "windows", headset: true },
            { tag: "windows, no build",  os: "windows", platform: "windows", headset: true },
            { tag: "linux",              os: "debian",  platform: "linux",   headset: true },
            { tag: "macos",              os: "macos",   platform: "osx",     headset: false },
        ]
    }

    function test_systemSupport(data) {
        compare(Versions.systemOffersHeadset(data.os, data.platform), data.headset)
    }

    function test_versions(data) {
        setSystem(data.os, data.kernel)
        var page = createPage({ dfu: data.dfu, version: data.version, availableVersion: data.available })
        compare(findChild(page, "title").text, "Receiver")
        compare(findChild(page, "message").text, data.message)
        compare(findChild(page, "versionLabel").text, data.versionText)
        // White, for contrast on the purple (see tst_legibility).
        compare(String(findChild(page, "versionLabel").color), "#ffffff")
        compare(findChild(page, "availableLabel").text, data.availableText)
        compare(findChild(page, "availableLabel").visible, data.availableShown)
        compare(findChild(page, "separatorLabel").visible, data.availableShown)
        compare(shownButtons(page), data.buttons)
    }

    // A receiver Pellora cannot talk to: what to do instead of UPDATE and RE-PAIR, the link to how
    // to give Pellora access where the fix is a udev rule, the support link where it does not answer.
    // The access help is the Linux program's (the page asks Qt.platform.os, not the system set),
    // so the Windows build shows the other message and no link.
    function test_access_data() {
        return [
            { tag: "no access", access: UIFirmwareUpdateMediator.NoAccess, dfu: false,
              message: Qt.platform.os === "linux"
                       ? "Pellora is not allowed to use this receiver yet: unplug it and plug it in again. If this page stays, Pellora needs to be given access once."
                       : "Pellora can\u2019t open your receiver. Unplug it and plug it in again.",
              accessHelp: Qt.platform.os === "linux", support: false },
            { tag: "no access in update mode", access: UIFirmwareUpdateMediator.NoAccess, dfu: true,
              message: Qt.platform.os === "linux"
                       ? "Pellora is not allowed to use this receiver yet: unplug it and plug it in again. If this page stays, Pellora needs to be given access once."
                       : "Pellora can\u2019t open your receiver. Unplug it and plug it in again.",
              accessHelp: Qt.platform.os === "linux", support: false },
            { tag: "no answer", access: UIFirmwareUpdateMediator.NoAnswer, dfu: false,
              message: "Your receiver isn\u2019t answering. Unplug it and plug it in again.", accessHelp: false,
              support: true },
        ]
    }

    function test_access(data) {
        setSystem("debian", "6.1.0-28-amd64")
        var page = createPage({ access: data.access, dfu: data.dfu, version: "", availableVersion: "1.41" })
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
        // Once it answers, the page is the ordinary one.
        page.access = UIFirmwareUpdateMediator.Ok
        page.version = data.dfu ? "" : "1.40"
        compare(shownButtons(page), data.dfu ? ["DONE*", "UPDATE*"] : ["RE-PAIR*", "UPDATE*"])
        compare(findChild(page, "helpLink").visible, false)
        compare(findChild(page, "accessHelpLink").visible, false)
    }

    function test_clicks_data() {
        return [
            { tag: "RE-PAIR",      dfu: false, available: "1.41", button: "repairButton",     signal: "repairClicked" },
            { tag: "first DONE",   dfu: true,  available: "1.41", button: "firstDoneButton",  signal: "doneClicked" },
            { tag: "second DONE",  dfu: false, available: "1.40", button: "secondDoneButton", signal: "doneClicked" },
            { tag: "UPDATE",       dfu: false, available: "1.41", button: "updateButton",     signal: "updateClicked" },
            { tag: "back",         dfu: false, available: "1.41", button: "backButton",       signal: "backClicked" },
        ]
    }

    function test_clicks(data) {
        var page = createPage({ dfu: data.dfu, version: "1.40", availableVersion: data.available })
        var signals = ["repairClicked", "doneClicked", "updateClicked", "backClicked"]
        var spies = signals.map(function(name) {
            return createTemporaryObject(spyComponent, testCase, { target: page, signalName: name })
        })
        var button = findChild(page, data.button)
        verify(button.visible)
        waitForRendering(page)
        mouseClick(button)
        for (var i = 0; i < signals.length; ++i)
            compare(spies[i].count, signals[i] === data.signal ? 1 : 0, signals[i])
        if (data.signal === "updateClicked")
            compare(spies[2].signalArguments[0][0], "")
    }

    // Alt opens the file dialog; accepting a file gives its path, cancelling gives nothing.
    function test_altUpdate_data() {
        return [
            { tag: "drive letter", url: "file:///C:/fw/x.dfu",               accept: true,  path: "C:/fw/x.dfu",
              folder: "file:///C:/fw" },
            { tag: "local file",   url: "file:///home/user/fw/x.dfu",        accept: true,  path: "/home/user/fw/x.dfu",
              folder: "file:///home/user/fw" },
            { tag: "escaped name", url: "file:///home/user/my%20fw/x%23.dfu", accept: true, path: "/home/user/my fw/x#.dfu",
              folder: "file:///home/user/my fw" },
            // (Qt's own dialog browses no network share: where it opens next is its affair.)
            { tag: "network share", url: "file://server/share/x.dfu",        accept: true,  path: "//server/share/x.dfu" },
            { tag: "cancelled",    url: "file:///C:/fw/x.dfu",               accept: false, path: "" },
        ]
    }

    function test_altUpdate(data) {
        // The Linux program's own file dialog; Windows' is the system's (tst_windowsdesktop).
        if (Qt.platform.os !== "linux")
            skip("the Linux program's file dialog")
        App.keyboardModifiers = Qt.AltModifier
        var page = createPage({ version: "1.40", availableVersion: "1.41" })
        var spy = createTemporaryObject(spyComponent, testCase, { target: page, signalName: "updateClicked" })
        // Made only when asked for: none before the click.
        verify(!findChild(page, "fileDialog"))
        waitForRendering(page)
        mouseClick(findChild(page, "updateButton"))
        var dialog = findChild(page, "fileDialog")
        verify(dialog)
        tryVerify(function() { return dialog.visible }, 10000)
        // Its file list is built in the background: closed before that, it would leak it.
        tryVerify(function() { return App.fileDialogListed() }, 10000)
        compare(spy.count, 0)
        compare(dialog.title, "Please choose a file")
        compare(dialog.nameFilters, ["DFU files (*.dfu)"])
        compare(String(dialog.folder), String(dialog.shortcuts.home))
        verify(dialog.width > 100 && dialog.height > 100, "dialog size " + dialog.width + " x " + dialog.height)
        verify(dialog.selectExisting)
        verify(!dialog.selectMultiple)
        if (data.accept) {
            // What the user picks need not exist here: the fallback dialog takes only existing
            // files while it asks for one.
            dialog.selectExisting = false
            dialog.clearSelection()
            verify(dialog.addSelection(data.url))
            dialog.accept()
            tryCompare(spy, "count", 1, 5000)
            compare(spy.signalArguments[0][0], data.path)
            // The next time, in the folder of the file picked.
            if (data.folder) {
                tryVerify(function() { return !dialog.visible }, 10000)
                mouseClick(findChild(page, "updateButton"))
                tryVerify(function() { return dialog.visible }, 10000)
                tryVerify(function() { return App.fileDialogListed() }, 10000)
                compare(String(dialog.folder), data.folder)
                dialog.reject()
            }
        } else {
            dialog.reject()
            compare(spy.count, 0)
        }
        tryVerify(function() { return !dialog.visible }, 10000)
    }

    function test_installLink_data() {
        return [
            { tag: "update offered", version: "1.40", access: UIFirmwareUpdateMediator.Ok, os: "debian", shown: true },
            { tag: "up to date", version: "1.41", access: UIFirmwareUpdateMediator.Ok, os: "debian", shown: true },
            { tag: "old Windows kernel", version: "1.40", access: UIFirmwareUpdateMediator.Ok, os: "windows", shown: false },
            { tag: "no access", version: "", access: UIFirmwareUpdateMediator.NoAccess, os: "debian", shown: false },
        ]
    }

    // "Install from a file…" wherever an update could go at all, up to date or not (that it
    // opens Alt+UPDATE's dialog: the end-to-end tests).
    function test_installLink(data) {
        setSystem(data.os, data.os === "windows" ? "6.1.9199" : "6.1.0")
        var page = createPage({ version: data.version, availableVersion: "1.41", access: data.access })
        var link = findChild(page, "installFromFileLink")
        compare(link.text, "Install from a file\u2026")
        compare(link.visible, data.shown)
        compare(findChild(page, "fileDrop").enabled, data.shown)
    }

    function test_drop_data() {
        return [
            { tag: "firmware file", url: "file:///home/user/fw/x_T1.42.0.dfu", path: "/home/user/fw/x_T1.42.0.dfu" },
            { tag: "upper-case suffix", url: "file:///home/user/X.DFU", path: "/home/user/X.DFU" },
            { tag: "another file", url: "file:///home/user/notes.txt", path: null },
            { tag: "not a local file", url: "https://example.org/x.dfu", path: null },
            { tag: "this computer by name", url: "file://localhost/home/user/x.dfu", path: "/home/user/x.dfu" },
            { tag: "an escaped name", url: "file:///home/user/fw%2Edfu", path: "/home/user/fw.dfu" },
            { tag: "a drive letter", url: "file:///C:/fw/x.dfu", path: "C:/fw/x.dfu" },
            { tag: "a NUL in the name", url: "file:///home/user/a%00.dfu", path: null, refused: "name" },
            // File names are bytes: those that are not UTF-8 are kept, as the program reads names.
            { tag: "bytes that are not UTF-8", url: "file:///home/user/Rx_%FF%FE_T1.41.0.dfu",
              path: "/home/user/Rx_\uDCFF\uDCFE_T1.41.0.dfu" },
            { tag: "an overlong slash, a cut-off sequence", url: "file:///home/user/%C0%AF%E2%82.dfu",
              path: "/home/user/\uDCC0\uDCAF\uDCE2\uDC82.dfu" },
            { tag: "UTF-8 beside a stray byte", url: "file:///home/user/%C3%A9%80%F0%9F%8E%A7.dfu",
              path: "/home/user/\u00e9\uDC80\uD83C\uDFA7.dfu" },
            { tag: "a malformed escape", url: "file:///home/user/a%G0.dfu", path: null },
            { tag: "another computer", url: "file://server/share/x.dfu", path: null, refused: "remote",
              host: "server" },
        ]
    }

    // Which dropped URLs the page takes (the drop itself: the end-to-end tests).
    function test_drop(data) {
        compare(FileUrls.isFirmwareFile(data.url), data.path !== null)
        if (data.path !== null) {
            compare(FileUrls.localPath(data.url), data.path)
            // And back: the folder the file dialog opens in next is the same.
            compare(FileUrls.localPath(FileUrls.urlOf(data.path)), data.path)
        }
        else if (data.refused === "name")
            compare(FileUrls.localPath(data.url), "")
        var refusal = FileUrls.refusal(data.url)
        compare(refusal !== null ? refusal.kind : undefined, data.refused)
        if (data.host)
            compare(refusal.host, data.host)
        var page = createPage({ version: "1.41", availableVersion: "1.41" })
        var drop = findChild(page, "fileDrop")
        verify(drop.enabled)
        // A refused file says why on the page's behalf.
        if (refusal !== null) {
            var spy = createTemporaryObject(spyComponent, testCase, { target: page, signalName: "fileRefused" })
            drop.fileRefused(drop.refusalText(refusal))
            compare(spy.count, 1)
            verify(spy.signalArguments[0][0].length > 0)
            if (data.host)
                verify(spy.signalArguments[0][0].indexOf(data.host) >= 0)
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
