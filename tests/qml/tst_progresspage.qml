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
            { tag: "receiver Started",   deviceType: receiver, status: S.Started,   text: "Getting started..." },
            { tag: "receiver Updating",  deviceType: receiver, status: S.Updating,  text: "Updating your receiver..." },
            { tag: "receiver Repairing", deviceType: receiver, status: S.Repairing, text: "Repairing your receiver..." },
            { tag: "receiver Rebooting", deviceType: receiver, status: S.Rebooting, text: "Rebooting your receiver..." },
            { tag: "receiver Finished",  deviceType: receiver, status: S.Finished,  text: "" },
            { tag: "receiver Failed",    deviceType: receiver, status: S.Failed,    text: "" },
            { tag: "headset Started",    deviceType: headset,  status: S.Started,   text: "Getting started..." },
            { tag: "headset Updating",   deviceType: headset,  status: S.Updating,  text: "Updating your headset..." },
            { tag: "headset Repairing",  deviceType: headset,  status: S.Repairing, text: "Repairing your headset..." },
            { tag: "headset Rebooting",  deviceType: headset,  status: S.Rebooting, text: "Rebooting your headset..." },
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
              text: "Please keep your receiver plugged in during the\nentire process." },
            { tag: "headset", deviceType: headset,
              text: "Please keep your headset plugged in during the\nentire process." },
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
        compare(findChild(page, "statusLabel").text, "Updating your receiver...")
    }

    // The busy indicator until the first progress value; then the gauge, even at 0.
    function test_indicatorThenGauge() {
        var page = createPage({ status: UIFirmwareUpdateMediator.Started })
        var busy = findChild(page, "busyIndicator")
        var gauge = findChild(page, "gauge")
        verify(busy.visible)
        verify(busy.running)
        verify(!gauge.visible)
        compare(findChild(page, "statusLabel").text, "Getting started...")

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
        compare(findChild(page, "statusLabel").text, "Repairing your receiver...")
        verify(findChild(page, "busyIndicator").visible)
        verify(!findChild(page, "gauge").visible)
    }
}
