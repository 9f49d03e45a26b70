import QtQuick 2.12
import QtTest 1.12
import Kestrova.UIMediator.Enums 1.0

// The translations compiled into the program, and room for them: with a pseudo-translation a
// good 40 % longer than the English, every text of every page stays inside the page, on one
// another's toes nowhere.
TestCase {
    id: testCase
    name: "Languages"
    width: 540
    height: 440
    visible: true
    when: windowShown

    readonly property int receiver: UIFirmwareUpdateMediator.TessolinReceiver
    readonly property int headset: UIFirmwareUpdateMediator.TessolinHeadset

    function init() {
        App.reset()
    }

    function cleanup() {
        Language.use("")
    }

    function createPage(name, properties) {
        var component = Qt.createComponent("qrc:/pages/" + name + ".qml")
        compare(component.status, Component.Ready, component.errorString())
        var page = createTemporaryObject(component, testCase, properties)
        verify(page)
        page.anchors.fill = testCase
        return page
    }

    function test_translations_data() {
        return [
            { tag: "German", language: "de", welcome: "Immer auf dem neuesten Stand.",
              version: "Firmware-Version: 1.40", update: "AKTUALISIEREN" },
            { tag: "French", language: "fr", welcome: "Toujours à la pointe.",
              version: "Version du micrologiciel\u00a0: 1.40", update: "METTRE À JOUR" },
            { tag: "English", language: "", welcome: "The latest and greatest.",
              version: "Firmware Version: 1.40", update: "UPDATE" },
        ]
    }

    function test_translations(data) {
        verify(Language.use(data.language))
        compare(createPage("WelcomePage", {}).title, data.welcome)
        var page = createPage("ReceiverPage", { version: "1.40", availableVersion: "1.41" })
        compare(findChild(page, "versionLabel").text, data.version)
        compare(findChild(page, "updateButton").text, data.update)
        // A page already shown follows a change of language.
        verify(Language.use(""))
        compare(findChild(page, "updateButton").text, "UPDATE")
    }

    function test_unknownLanguageKeepsEnglish() {
        verify(!Language.use("xx"))
        compare(Language.current, "")
        compare(createPage("WelcomePage", {}).title, "The latest and greatest.")
    }

    // Every page in the states it is seen in.
    function test_pseudoFits_data() {
        var devices = [{ serial: "RX-20240117-0001", version: "1.40" }, { serial: "RX-20240117-0002", dfu: true }]
        var S = UIFirmwareUpdateMediator
        return [
            { tag: "welcome, nothing", page: "WelcomePage", properties: { receiverButtonEnabled: false, headsetButtonEnabled: false } },
            { tag: "welcome, both", page: "WelcomePage", properties: { receiverButtonEnabled: true, headsetButtonEnabled: true } },
            { tag: "receiver, update", page: "ReceiverPage", properties: { version: "1.40", availableVersion: "1.41" } },
            { tag: "receiver, up to date", page: "ReceiverPage", properties: { version: "1.41", availableVersion: "1.41" } },
            { tag: "receiver, update mode", page: "ReceiverPage", properties: { dfu: true, availableVersion: "1.41" } },
            { tag: "receiver, interrupted update", page: "ReceiverPage",
              properties: { dfu: true, availableVersion: "1.41", interruptedVersion: "1.42" } },
            { tag: "headset, interrupted update", page: "HeadsetPage",
              properties: { dfu: true, availableVersion: "1.41", interruptedVersion: "1.41" } },
            { tag: "headset, update", page: "HeadsetPage", properties: { version: "1.40", availableVersion: "1.41" } },
            { tag: "headset, up to date", page: "HeadsetPage", properties: { version: "1.41", availableVersion: "1.41" } },
            { tag: "several receivers", page: "MultiDevicePage", properties: { deviceType: receiver, devices: devices } },
            { tag: "several headsets", page: "MultiDevicePage", properties: { deviceType: headset } },
            { tag: "progress, started", page: "ProgressPage", properties: { deviceType: receiver, status: S.Started } },
            { tag: "progress, updating", page: "ProgressPage",
              properties: { deviceType: headset, status: S.Updating, indeterminate: false, percents: 100 } },
            { tag: "progress, re-pairing", page: "ProgressPage", properties: { deviceType: receiver, status: S.Repairing } },
            { tag: "final, updated", page: "FinalPage", properties: { outcome: 1, deviceType: receiver, version: "1.41" } },
            { tag: "final, re-paired", page: "FinalPage", properties: { outcome: 3 } },
            { tag: "error", page: "ErrorPage", properties: { deviceType: headset } },
            { tag: "re-pair", page: "RepairPage", properties: {} },
            { tag: "receiver it cannot open", page: "ReceiverPage",
              properties: { access: UIFirmwareUpdateMediator.NoAccess, availableVersion: "1.41" } },
            { tag: "install from a file", page: "InstallFilePage",
              properties: { facts: { usable: true, fileName: "Tessolin_Dongle_T1.42.0.dfu", target: "receiver",
                                     version: "1.42", deviceVersion: "1.40", change: "downgrade" } } },
            { tag: "install from a file, refused", page: "InstallFilePage",
              properties: { facts: { usable: false, fileName: "Tessolin_Headset_T1.42.0.dfu", target: "headset",
                                     version: "1.42", cause: "This file is not firmware for your receiver." } } },
            { tag: "error with its cause", page: "ErrorPage",
              properties: { cause: "The receiver was unplugged during the update.", retryOffered: true } },
            { tag: "re-pair failure", page: "NoDeviceRepairPage", properties: {} },
        ]
    }

    // The texts shown on the page, each with the rectangle its glyphs cover, in page coordinates.
    function paintedTexts(page, item, found) {
        for (var i = 0; i < item.children.length; ++i) {
            var child = item.children[i]
            if (!child.visible || child.opacity === 0)
                continue
            if (child.paintedWidth !== undefined && child.text !== undefined && child.text.length > 0) {
                var left = child.horizontalAlignment === Text.AlignHCenter ? (child.width - child.paintedWidth) / 2
                         : child.horizontalAlignment === Text.AlignRight ? child.width - child.paintedWidth : 0
                var top = child.verticalAlignment === Text.AlignVCenter ? (child.height - child.paintedHeight) / 2
                        : child.verticalAlignment === Text.AlignBottom ? child.height - child.paintedHeight : 0
                var corner = child.mapToItem(page, left, top)
                found.push({ item: child, text: child.text, x: corner.x, y: corner.y,
                             width: child.paintedWidth, height: child.paintedHeight, ownWidth: child.width })
            }
            paintedTexts(page, child, found)
        }
        return found
    }

    function test_pseudoFits(data) {
        verify(Language.use("pseudo"))
        var page = createPage(data.page, data.properties)
        waitForRendering(page)
        var texts = paintedTexts(page, page, [])
        verify(texts.length > 0)
        var stretched = texts.filter(function(t) { return /[áéíöü]/.test(t.text) })
        verify(stretched.length > 0, "no text was pseudo-translated")
        for (var i = 0; i < texts.length; ++i) {
            var t = texts[i]
            var where = JSON.stringify(t.text) + " at " + [t.x, t.y, t.width, t.height].map(Math.round)
            verify(t.width <= t.ownWidth + 1, "drawn wider than its label: " + where)
            verify(t.x >= -1 && t.x + t.width <= page.width + 1, "outside the page's width: " + where)
            verify(t.y >= -1 && t.y + t.height <= page.height + 1, "outside the page's height: " + where)
            for (var j = i + 1; j < texts.length; ++j) {
                var u = texts[j]
                var overlap = Math.min(t.x + t.width, u.x + u.width) - Math.max(t.x, u.x) > 1
                        && Math.min(t.y + t.height, u.y + u.height) - Math.max(t.y, u.y) > 1
                verify(!overlap, "runs into " + JSON.stringify(u.text) + ": " + where)
            }
        }
    }
}
