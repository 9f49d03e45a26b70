import QtQuick 2.12
import QtTest 1.12
import Kestrova.Theme 1.0
import Kestrova.UIMediator.Enums 1.0

TestCase {
    id: testCase
    name: "ResultPages"
    width: 540
    height: 440
    visible: true
    when: windowShown

    function createPage(url, properties) {
        var component = Qt.createComponent(url)
        compare(component.status, Component.Ready, component.errorString())
        var page = createTemporaryObject(component, testCase, properties)
        verify(page)
        page.anchors.fill = testCase
        return page
    }

    function test_texts_data() {
        return [
            { tag: "final", url: "qrc:/pages/FinalPage.qml", properties: {},
              title: "You're all set!", message: null, radius: 40, header: true },
            { tag: "error, receiver", url: "qrc:/pages/ErrorPage.qml",
              properties: { deviceType: UIFirmwareUpdateMediator.TessolinReceiver },
              title: "Something went wrong...",
              message: "Please keep your receiver plugged in during the\nentire process.", radius: 35, header: false },
            { tag: "error, headset", url: "qrc:/pages/ErrorPage.qml",
              properties: { deviceType: UIFirmwareUpdateMediator.TessolinHeadset },
              title: "Something went wrong...",
              message: "Please keep your headset plugged in during the\nentire process.", radius: 35, header: false },
            { tag: "error, unknown device", url: "qrc:/pages/ErrorPage.qml",
              properties: { deviceType: UIFirmwareUpdateMediator.Unknown },
              title: "Something went wrong...", message: "", radius: 35, header: false },
        ]
    }

    function test_texts(data) {
        var page = createPage(data.url, data.properties)
        compare(findChild(page, "title").text, data.title)
        if (data.message !== null)
            compare(findChild(page, "message").text, data.message)
        var badge = findChild(page, "badge")
        compare(badge.width, 70)
        compare(badge.height, 70)
        compare(badge.radius, data.radius)
        compare(String(badge.color), "#ffffff")
        compare(page.header !== null, data.header)
        var done = findChild(page, "doneButton")
        compare(done.text, "DONE")
        verify(done.highlighted)
        var spy = createTemporaryObject(spyComponent, testCase, { target: page, signalName: "doneClicked" })
        waitForRendering(page)
        mouseClick(done)
        compare(spy.count, 1)
    }

    function test_errorPageDefault() {
        var page = createPage("qrc:/pages/ErrorPage.qml", {})
        compare(page.deviceType, UIFirmwareUpdateMediator.TessolinReceiver)
        compare(findChild(page, "cause").visible, false)
        compare(findChild(page, "tryAgainButton").visible, false)
    }

    // The cause, when known, is one more line under the message; TRY AGAIN stands beside DONE
    // when the way back to the device is offered.
    function test_errorCause() {
        var page = createPage("qrc:/pages/ErrorPage.qml",
                              { cause: "This file is damaged.", retryOffered: true })
        var cause = findChild(page, "cause")
        compare(cause.text, "This file is damaged.")
        verify(cause.visible)
        compare(cause.lineCount, 1)
        var message = findChild(page, "message")
        verify(cause.mapToItem(page, 0, 0).y > message.mapToItem(page, 0, message.height).y - 1)
        var spies = ["doneClicked", "tryAgainClicked"].map(function(name) {
            return createTemporaryObject(spyComponent, testCase, { target: page, signalName: name })
        })
        var retry = findChild(page, "tryAgainButton")
        compare(retry.text, "TRY AGAIN")
        verify(retry.visible)
        waitForRendering(page)
        mouseClick(retry)
        compare(spies[0].count, 0)
        compare(spies[1].count, 1)
    }

    // The logo sits 54 pixels below the top of the final page's header, centred.
    function test_logoHeader() {
        var page = createPage("qrc:/pages/FinalPage.qml", {})
        var logo = findChild(page.header, "logo")
        compare(String(logo.source), "qrc:/images/kestrova.png")
        compare(logo.y, 54)
        compare(logo.x + logo.width / 2, page.header.width / 2)
        compare(page.header.implicitHeight,
                Math.max(100, logo.implicitHeight + Theme.controlTopPadding + Theme.controlBottomPadding))
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    // The final page names the device and the firmware it runs now.
    function test_finalOutcome_data() {
        var R = UIFirmwareUpdateMediator.TessolinReceiver
        var H = UIFirmwareUpdateMediator.TessolinHeadset
        return [
            { tag: "nothing said", properties: {}, text: "" },
            { tag: "receiver updated", properties: { outcome: 1, deviceType: R, version: "1.41" },
              text: "Your receiver now runs 1.41." },
            { tag: "headset updated", properties: { outcome: 1, deviceType: H, version: "1.41" },
              text: "Your headset now runs 1.41." },
            { tag: "updated, version unread", properties: { outcome: 1, deviceType: H, version: "" },
              text: "Your headset has been updated." },
            { tag: "already up to date", properties: { outcome: 2, deviceType: R, version: "1.41" },
              text: "Your receiver already runs 1.41." },
            { tag: "re-paired", properties: { outcome: 3, deviceType: R }, text: "Your receiver and headset are paired again." },
        ]
    }

    function test_finalOutcome(data) {
        var page = createPage("qrc:/pages/FinalPage.qml", data.properties)
        var line = findChild(page, "outcome")
        compare(line.text, data.text)
        compare(line.visible, data.text.length > 0)
        compare(findChild(page, "title").text, "You're all set!")
    }
}
