import QtQuick 2.12
import QtTest 1.12
import Kestrova.UIMediator.Enums 1.0
import "qrc:/pages"

TestCase {
    id: testCase
    name: "ProgressPage"
    width: 540
    height: 440
    visible: true
    when: windowShown

    readonly property int receiver: UIFirmwareUpdateMediator.TessolinReceiver
    readonly property int headset: UIFirmwareUpdateMediator.TessolinHeadset

    function createPage(properties) {
        var component = Qt.createComponent("qrc:/pages/ProgressPage.qml")
        compare(component.status, Component.Ready, component.errorString())
        var page = createTemporaryObject(component, testCase, properties)
        verify(page)
        page.anchors.fill = testCase
        return page
    }

    function test_statusLine_data() {
        var S = UIFirmwareUpdateMediator
        return [
            { tag: "receiver None",      deviceType: receiver, status: S.None,      text: "" },
            { tag: "receiver Started",   deviceType: receiver, status: S.Started,   text: "Getting started…" },
            { tag: "receiver Updating",  deviceType: receiver, status: S.Updating,  text: "Updating your receiver…" },
            { tag: "receiver Repairing", deviceType: receiver, status: S.Repairing, text: "Pairing your receiver with your headset…" },
            { tag: "receiver Rebooting", deviceType: receiver, status: S.Rebooting, text: "Rebooting your receiver…" },
            { tag: "receiver Finished",  deviceType: receiver, status: S.Finished,  text: "" },
            { tag: "receiver Failed",    deviceType: receiver, status: S.Failed,    text: "" },
            { tag: "headset Started",    deviceType: headset,  status: S.Started,   text: "Getting started…" },
            { tag: "headset Updating",   deviceType: headset,  status: S.Updating,  text: "Updating your headset…" },
            { tag: "headset Repairing",  deviceType: headset,  status: S.Repairing, text: "Pairing your headset with your receiver…" },
            { tag: "headset Rebooting",  deviceType: headset,  status: S.Rebooting, text: "Rebooting your headset…" },
            { tag: "headset Timeout",    deviceType: headset,  status: S.Timeout,   text: "" },
            { tag: "headset IOError",    deviceType: headset,  status: S.IOError,   text: "" },
        ]
    }

    function test_statusLine(data) {
        var page = createPage({ deviceType: data.deviceType, status: data.status })
        compare(findChild(page, "statusLabel").text, data.text)
    }

    function test_message_data() {
        return [
            { tag: "receiver", deviceType: receiver,
              text: "Please keep your receiver plugged in during the entire process." },
            { tag: "headset", deviceType: headset,
              text: "Please keep your headset plugged in during the entire process." },
            { tag: "unknown", deviceType: UIFirmwareUpdateMediator.Unknown, text: "" },
        ]
    }

    function test_message(data) {
        var page = createPage({ deviceType: data.deviceType, status: UIFirmwareUpdateMediator.Updating })
        compare(findChild(page, "message").text, data.text)
        if (data.deviceType === UIFirmwareUpdateMediator.Unknown)
            compare(findChild(page, "statusLabel").text, "")
    }

    function test_defaults() {
        var page = createPage({})
        compare(page.deviceType, receiver)
        compare(page.status, UIFirmwareUpdateMediator.None)
        compare(page.type, ProgressPage.Unknown)
        verify(page.indeterminate)
        compare([ProgressPage.Unknown, ProgressPage.Update, ProgressPage.Repair], [0, 1, 2])
    }

    // The operation type plays no part in the texts.
    function test_typeDoesNotChangeTexts_data() {
        return [
            { tag: "update", type: ProgressPage.Update },
            { tag: "repair", type: ProgressPage.Repair },
        ]
    }

    function test_typeDoesNotChangeTexts(data) {
        var page = createPage({ type: data.type, status: UIFirmwareUpdateMediator.Updating })
        compare(findChild(page, "statusLabel").text, "Updating your receiver…")
    }

    // The busy indicator until the first progress value; then the gauge, even at 0.
    function test_indicatorThenGauge() {
        var page = createPage({ status: UIFirmwareUpdateMediator.Started })
        var busy = findChild(page, "busyIndicator")
        var gauge = findChild(page, "gauge")
        verify(busy.visible)
        verify(busy.running)
        verify(!gauge.visible)
        compare(findChild(page, "statusLabel").text, "Getting started…")

        page.status = UIFirmwareUpdateMediator.Updating
        page.indeterminate = false
        page.percents = 40
        verify(!busy.visible)
        verify(!busy.running)
        verify(gauge.visible)
        compare(gauge.value, 40)
        compare(gauge.from, 0)
        compare(gauge.to, 100)

        page.percents = 0
        verify(gauge.visible)
        verify(!busy.visible)
        compare(gauge.value, 0)
    }

    // A re-pair reports no progress: the indicator stays to the end.
    function test_repairKeepsIndicator() {
        var page = createPage({ status: UIFirmwareUpdateMediator.Started, type: ProgressPage.Repair })
        page.status = UIFirmwareUpdateMediator.Repairing
        compare(findChild(page, "statusLabel").text, "Pairing your receiver with your headset…")
        verify(findChild(page, "busyIndicator").visible)
        verify(!findChild(page, "gauge").visible)
    }

    // The figure in the ring follows the gauge.
    function test_percentInTheRing_data() {
        return [
            { tag: "0", percents: 0, text: "0%" },
            { tag: "42.6", percents: 42.6, text: "43%" },
            { tag: "100", percents: 100, text: "100%" },
        ]
    }

    function test_percentInTheRing(data) {
        var page = createPage({ status: UIFirmwareUpdateMediator.Updating, indeterminate: false })
        page.percents = data.percents
        var label = findChild(page, "percentLabel")
        compare(label.text, data.text)
        verify(label.visible)
        var gauge = findChild(page, "gauge")
        // Inside the ring: centred, narrower than the ring's inner diameter.
        var centre = label.mapToItem(gauge, label.width / 2, label.height / 2)
        fuzzyCompare(centre.x, gauge.width / 2, 1)
        fuzzyCompare(centre.y, gauge.height / 2, 1)
        verify(label.paintedWidth < gauge.width - 2 * (gauge.padding + gauge.lineWidth))
        compare(gauge.Accessible.name, "Receiver update")
        compare(gauge.Accessible.description, data.text)
    }

    // Time left appears once the transfer has moved on over a second, from the rate since its first
    // figure; it goes with the transfer.
    function test_timeLeft_data() {
        return [
            { tag: "no rate yet: one figure", samples: [[0, 10]], text: "" },
            { tag: "no rate yet: under a second", samples: [[0, 10], [800, 20]], text: "" },
            { tag: "no rate yet: under two percent", samples: [[0, 10], [5000, 11]], text: "" },
            { tag: "half a minute", samples: [[0, 10], [10000, 40]], text: "Less than a minute left" },
            { tag: "seventy seconds", samples: [[0, 5], [10000, 17.5]], text: "About a minute left" },
            { tag: "five minutes", samples: [[0, 5], [60000, 20]], text: "About 5 minutes left" },
            { tag: "restart measures anew", samples: [[0, 50], [10000, 90], [20000, 5], [30000, 7]],
              text: "About 8 minutes left" },
        ]
    }

    function test_timeLeft(data) {
        var page = createPage({ status: UIFirmwareUpdateMediator.Updating })
        var clock = 0
        page.now = function() { return clock }
        page.indeterminate = false
        for (var i = 0; i < data.samples.length; ++i) {
            clock = data.samples[i][0]
            page.percents = data.samples[i][1]
        }
        var label = findChild(page, "timeLeftLabel")
        compare(label.text, data.text)
        compare(label.opacity, data.text.length > 0 ? 1 : 0)
        var gauge = findChild(page, "gauge")
        compare(gauge.Accessible.description,
                data.text.length > 0 ? findChild(page, "percentLabel").text + ", " + data.text
                                     : findChild(page, "percentLabel").text)
        // Rebooting: no transfer left to time.
        page.status = UIFirmwareUpdateMediator.Rebooting
        compare(label.text, "")
    }

    // The status line is the page's live region for screen readers: a status bar named by its text.
    function test_statusLineIsLive() {
        var page = createPage({ status: UIFirmwareUpdateMediator.Started, deviceType: headset })
        var line = findChild(page, "statusLine")
        compare(line.Accessible.role, Accessible.StatusBar)
        compare(line.Accessible.name, "Getting started…")
        page.status = UIFirmwareUpdateMediator.Updating
        compare(line.Accessible.name, "Updating your headset…")
    }
}
