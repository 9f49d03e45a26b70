import QtQuick 2.12
import QtQuick.Window 2.12
import QtTest 1.12
import Kestrova.UIMediator.Enums 1.0

// Every page without a mouse: the main action has the focus when the page opens, Tab walks the
// controls top to bottom and left to right (and round again), Enter and Space press, Esc goes back
// where the page has a back arrow, and the focused control shows its ring.
TestCase {
    id: testCase
    name: "Keyboard"
    width: 540
    height: 440
    visible: true
    when: windowShown

    readonly property int receiver: UIFirmwareUpdateMediator.TessolinReceiver
    readonly property int headset: UIFirmwareUpdateMediator.TessolinHeadset

    // Keyboard focus lives in the active window only: this one, before every test.
    function init() {
        App.reset()
        testCase.Window.window.requestActivate()
        tryVerify(function() { return testCase.Window.window.active }, 5000, "the test window never became active")
    }

    function createPage(name, properties) {
        var component = Qt.createComponent("qrc:/pages/" + name + ".qml")
        compare(component.status, Component.Ready, component.errorString())
        var page = createTemporaryObject(component, testCase, properties)
        verify(page)
        page.anchors.fill = testCase
        page.forceActiveFocus()
        waitForRendering(page)
        return page
    }

    function focusedName(page) {
        var item = page.Window.activeFocusItem
        return item ? item.objectName : "(none)"
    }

    function spies(page, signalNames) {
        var result = {}
        signalNames.forEach(function(name) {
            result[name] = createTemporaryObject(spyComponent, testCase, { target: page, signalName: name })
        })
        return result
    }

    function test_pages_data() {
        var update = { dfu: false, version: "1.40", availableVersion: "1.41" }
        return [
            { tag: "welcome, both devices", page: "WelcomePage",
              properties: { receiverButtonEnabled: true, headsetButtonEnabled: true },
              first: "receiverButton", order: ["receiverButton", "headsetButton"],
              enter: "receiverClicked", escape: null, signals: ["receiverClicked", "headsetClicked"] },
            { tag: "welcome, headset only", page: "WelcomePage",
              properties: { receiverButtonEnabled: false, headsetButtonEnabled: true },
              first: "headsetButton", order: ["headsetButton"],
              enter: "headsetClicked", escape: null, signals: ["receiverClicked", "headsetClicked"] },
            { tag: "welcome, back from the headset", page: "WelcomePage",
              properties: { receiverButtonEnabled: true, headsetButtonEnabled: true, focusedDevice: headset },
              first: "headsetButton", order: ["receiverButton", "headsetButton"],
              enter: "headsetClicked", escape: null, signals: ["receiverClicked", "headsetClicked"] },
            { tag: "receiver, update offered", page: "ReceiverPage", properties: update,
              first: "updateButton", order: ["backButton", "repairButton", "updateButton", "installFromFileLink"],
              enter: "updateClicked", escape: "backClicked",
              signals: ["updateClicked", "repairClicked", "doneClicked", "backClicked"] },
            { tag: "receiver, up to date", page: "ReceiverPage",
              properties: { version: "1.41", availableVersion: "1.41" },
              first: "repairButton", order: ["backButton", "repairButton", "secondDoneButton", "installFromFileLink"],
              enter: "repairClicked", escape: "backClicked",
              signals: ["updateClicked", "repairClicked", "doneClicked", "backClicked"] },
            { tag: "receiver in update mode", page: "ReceiverPage",
              properties: { dfu: true, availableVersion: "1.41" },
              first: "updateButton", order: ["backButton", "firstDoneButton", "updateButton", "installFromFileLink"],
              enter: "updateClicked", escape: "backClicked",
              signals: ["updateClicked", "repairClicked", "doneClicked", "backClicked"] },
            { tag: "headset, up to date", page: "HeadsetPage",
              properties: { version: "1.41", availableVersion: "1.41" },
              first: "doneButton", order: ["backButton", "doneButton", "installFromFileLink"],
              enter: "doneClicked", escape: "backClicked", signals: ["updateClicked", "doneClicked", "backClicked"] },
            { tag: "receiver it cannot open", page: "ReceiverPage",
              properties: { access: UIFirmwareUpdateMediator.NoAccess, availableVersion: "1.41" },
              // The access help is the Linux program's (its access rule).
              first: "secondDoneButton",
              order: ["backButton", "secondDoneButton"].concat(Qt.platform.os === "linux" ? ["accessHelpLink"] : []),
              enter: "doneClicked", escape: "backClicked",
              signals: ["updateClicked", "repairClicked", "doneClicked", "backClicked"] },
            { tag: "install from a file", page: "InstallFilePage",
              properties: { facts: { usable: true, fileName: "x.dfu", target: "receiver", version: "1.42",
                                     deviceVersion: "1.40", change: "update" } },
              first: "installButton", order: ["backButton", "cancelButton", "installButton"],
              enter: "installClicked", escape: "backClicked",
              signals: ["installClicked", "cancelClicked", "backClicked"] },
            { tag: "install from a file, refused", page: "InstallFilePage",
              properties: { facts: { usable: false, fileName: "x.dfu", target: "headset", cause: "Not for it." } },
              first: "cancelButton", order: ["backButton", "cancelButton"],
              enter: "cancelClicked", escape: "backClicked",
              signals: ["installClicked", "cancelClicked", "backClicked"] },
            { tag: "several devices", page: "MultiDevicePage", properties: { deviceType: receiver },
              first: "tryAgainButton", order: ["backButton", "tryAgainButton"],
              enter: "tryAgainClicked", escape: "backClicked", signals: ["tryAgainClicked", "backClicked"] },
            { tag: "re-pair", page: "RepairPage", properties: {},
              first: "nextButton", order: ["backButton", "nextButton"],
              enter: "nextClicked", escape: "backClicked", signals: ["nextClicked", "backClicked"] },
            { tag: "re-pair failure", page: "NoDeviceRepairPage", properties: {},
              first: "tryAgainButton", order: ["backButton", "tryAgainButton", "helpLink"],
              enter: "tryAgainClicked", escape: "backClicked", signals: ["tryAgainClicked", "backClicked"] },
            { tag: "final", page: "FinalPage", properties: {},
              first: "doneButton", order: ["doneButton"], enter: "doneClicked", escape: null, signals: ["doneClicked"] },
            { tag: "error", page: "ErrorPage", properties: { deviceType: headset },
              first: "doneButton", order: ["doneButton", "helpLink"], enter: "doneClicked", escape: null, signals: ["doneClicked"] },
            { tag: "error, try again", page: "ErrorPage", properties: { retryOffered: true },
              first: "tryAgainButton", order: ["tryAgainButton", "doneButton", "helpLink"], enter: "tryAgainClicked",
              escape: null, signals: ["doneClicked", "tryAgainClicked"] },
        ]
    }

    function test_pages(data) {
        var page = createPage(data.page, data.properties)
        var heard = spies(page, data.signals)
        compare(focusedName(page), data.first, "focus when the page opens")

        // Round the page with Tab, from the first control in the order: each once, then back.
        var start = data.order.indexOf(data.first)
        var walked = []
        for (var i = 0; i < data.order.length; ++i) {
            walked.push(focusedName(page))
            keyClick(Qt.Key_Tab)
        }
        compare(focusedName(page), data.first, "Tab comes round to the start")
        compare(walked, data.order.slice(start).concat(data.order.slice(0, start)))
        keyClick(Qt.Key_Backtab)
        compare(focusedName(page), data.order[(start + data.order.length - 1) % data.order.length], "Shift+Tab")
        keyClick(Qt.Key_Tab)

        // Moved by Tab, the focus shows.
        var focused = page.Window.activeFocusItem
        verify(findChild(focused, "focusRing").visible, "no focus ring on " + focused.objectName)

        keyClick(Qt.Key_Return)
        data.signals.forEach(function(name) {
            compare(heard[name].count, name === data.enter ? 1 : 0, "Enter: " + name)
        })
        keyClick(Qt.Key_Escape)
        if (data.escape)
            compare(heard[data.escape].count, 1, "Esc: " + data.escape)
        data.signals.forEach(function(name) {
            compare(heard[name].count, name === data.enter || name === data.escape ? 1 : 0, "after Esc: " + name)
        })
    }

    // Space presses the focused control, whichever it is; so do both Enter keys.
    function test_spaceAndDefault() {
        var page = createPage("ReceiverPage", { version: "1.40", availableVersion: "1.41" })
        var heard = spies(page, ["updateClicked", "repairClicked", "backClicked"])
        keyClick(Qt.Key_Backtab)
        compare(focusedName(page), "repairButton")
        keyClick(Qt.Key_Space)
        compare(heard.repairClicked.count, 1)
        compare(heard.updateClicked.count, 0)

        keyClick(Qt.Key_Tab)
        compare(focusedName(page), "updateButton")
        keyClick(Qt.Key_Enter) // the keypad's
        compare(heard.updateClicked.count, 1)
        compare(heard.repairClicked.count, 1)
    }

    // While Enter is held the button looks pressed; it acts on release.
    function test_enterShowsThePress() {
        var page = createPage("FinalPage", {})
        var heard = spies(page, ["doneClicked"])
        var button = findChild(page, "doneButton")
        keyPress(Qt.Key_Return)
        verify(button.down)
        compare(heard.doneClicked.count, 0)
        compare(String(button.background.color), String(button.pressedBackgroundColor))
        keyRelease(Qt.Key_Return)
        verify(!button.down)
        compare(heard.doneClicked.count, 1)
    }

    // The page's state changes its main action: the focus follows unless the user has put it on
    // another control.
    function test_focusFollowsTheMainAction() {
        var page = createPage("ReceiverPage", { version: "1.41", availableVersion: "1.41" })
        compare(focusedName(page), "repairButton")
        page.version = "1.40" // UPDATE appears
        compare(focusedName(page), "repairButton", "kept on the control the user is on")
        page.dfu = true // RE-PAIR goes, and the focus with it
        tryCompare(page.Window, "activeFocusItem", findChild(page, "updateButton"))
    }

    // A link's focus ring goes round its text and its chevron, both within the ring's straight part
    // (its round ends would cut through the text).
    function test_linkFocusRing() {
        var page = createPage("ReceiverPage", { version: "1.40", availableVersion: "1.41" })
        keyClick(Qt.Key_Tab)
        compare(focusedName(page), "installFromFileLink")
        var link = page.Window.activeFocusItem
        var ring = findChild(link, "focusRing")
        verify(ring.visible)
        var left = ring.mapToItem(page, 0, 0).x + ring.radius
        var right = ring.mapToItem(page, ring.width, 0).x - ring.radius
        var top = ring.mapToItem(page, 0, 0).y
        var bottom = ring.mapToItem(page, 0, ring.height).y
        ;["linkLabel", "chevron"].forEach(function(name) {
            var part = findChild(link, name)
            var a = part.mapToItem(page, 0, 0)
            var b = part.mapToItem(page, part.width, part.height)
            verify(a.x >= left - 0.5 && b.x <= right + 0.5 && a.y >= top && b.y <= bottom,
                   name + " " + [a.x, a.y, b.x, b.y] + " outside the ring's straight part " + [left, top, right, bottom])
        })
    }

    // The link of the re-pair failure page opens the support page from the keyboard too.
    function test_helpLinkByKeyboard() {
        var page = createPage("NoDeviceRepairPage", {})
        keyClick(Qt.Key_Tab)
        compare(focusedName(page), "helpLink")
        compare(String(App.lastOpenedUrl), "")
        keyClick(Qt.Key_Space)
        tryCompare(App, "lastOpenedUrl", App.supportUrl, 5000)
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
