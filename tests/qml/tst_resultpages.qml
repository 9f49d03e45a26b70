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
            { tag: "error", url: "qrc:/pages/ErrorPage.qml", properties: {},
              title: "Something went wrong\u2026", message: null, radius: 35, header: false },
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

    // What happened comes first, then that the device still works and what to do next; the support
    // link is offered on every error page.
    function test_errorTexts_data() {
        var R = UIFirmwareUpdateMediator.TessolinReceiver
        var H = UIFirmwareUpdateMediator.TessolinHeadset
        return [
            { tag: "update failed, receiver", properties: { deviceType: R, cause: "The transfer to your receiver failed.", retryOffered: true },
              cause: "The transfer to your receiver failed.",
              message: "Your receiver still works. Press TRY AGAIN to go back to it and update it again.", retry: true },
            { tag: "update failed, headset, no cause", properties: { deviceType: H, retryOffered: true },
              cause: "The update didn\u2019t finish.",
              message: "Your headset still works. Press TRY AGAIN to go back to it and update it again.", retry: true },
            { tag: "re-pair failed", properties: { deviceType: R, afterRepair: true },
              cause: "The pairing didn\u2019t finish.",
              message: "Your receiver still works. Press DONE, then try again.", retry: false },
            { tag: "default", properties: {},
              cause: "The update didn\u2019t finish.",
              message: "Your receiver still works. Press DONE, then try again.", retry: false },
            { tag: "unknown device", properties: { deviceType: UIFirmwareUpdateMediator.Unknown, retryOffered: true },
              cause: "The update didn\u2019t finish.", message: "", retry: true },
        ]
    }

    function test_errorTexts(data) {
        var page = createPage("qrc:/pages/ErrorPage.qml", data.properties)
        var cause = findChild(page, "cause")
        var message = findChild(page, "message")
        compare(cause.text, data.cause)
        compare(message.text, data.message)
        verify(cause.mapToItem(page, 0, cause.height).y <= message.mapToItem(page, 0, 0).y + 1,
               "what happened comes first")
        compare(findChild(page, "tryAgainButton").visible, data.retry)
        verify(findChild(page, "helpLink").visible)
        compare(page.defaultButton.objectName, data.retry ? "tryAgainButton" : "doneButton")
    }

    // TRY AGAIN stands beside DONE when the way back to the device is offered.
    function test_errorTryAgain() {
        var page = createPage("qrc:/pages/ErrorPage.qml",
                              { cause: "This file is damaged.", retryOffered: true })
        var spies = ["doneClicked", "tryAgainClicked"].map(function(name) {
            return createTemporaryObject(spyComponent, testCase, { target: page, signalName: name })
        })
        var retry = findChild(page, "tryAgainButton")
        compare(retry.text, "TRY AGAIN")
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
