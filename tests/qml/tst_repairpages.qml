import QtQuick 2.12
import QtTest 1.12

TestCase {
    id: testCase
    name: "RepairPages"
    width: 540
    height: 440
    visible: true
    when: windowShown

    function init() {
        App.reset()
    }

    function createPage(url) {
        var component = Qt.createComponent(url)
        compare(component.status, Component.Ready, component.errorString())
        var page = createTemporaryObject(component, testCase)
        verify(page)
        page.anchors.fill = testCase
        return page
    }

    function labelTexts(item) {
        var texts = []
        for (var i = 0; i < item.children.length; ++i) {
            var child = item.children[i]
            if (child.text !== undefined && child.visible)
                texts.push(child.text)
            texts = texts.concat(labelTexts(child))
        }
        return texts
    }

    function test_repairSteps() {
        var page = createPage("qrc:/pages/RepairPage.qml")
        compare(labelTexts(findChild(page, "steps")), [
            "1.", "Go ahead and turn on your\nheadset",
            "2.", "Press the pairing button to\nput headset in pairing mode.\nThe light will begin blinking",
            "3.", "Click next to put your receiver\ninto pairing mode",
        ])
        // The steps stand at the right, 30 pixels in.
        var steps = findChild(page, "steps")
        waitForRendering(page)
        compare(steps.mapToItem(page, steps.width, 0).x, page.width - 30)
    }

    function test_failureTexts() {
        var page = createPage("qrc:/pages/NoDeviceRepairPage.qml")
        compare(findChild(page, "title").text, "Hmm. We\u2019re not seeing your\nheadset...")
        compare(findChild(page, "message").text,
                "Please make sure you pressed\nthe pairing mode button and\nyour device is blinking.")
        verify(labelTexts(page.contentItem).indexOf("Still having trouble?") !== -1)
        compare(findChild(page, "helpLink").text, "Help me")
    }

    // The ear cup stays at its own size at the top left, 30 pixels in, behind the header too.
    function test_background_data() {
        return [
            { tag: "re-pair", url: "qrc:/pages/RepairPage.qml" },
            { tag: "re-pair failure", url: "qrc:/pages/NoDeviceRepairPage.qml" },
        ]
    }

    function test_background(data) {
        var page = createPage(data.url)
        var picture = findChild(page.background, "repairPicture")
        compare(String(picture.source), "qrc:/images/background/repair.png")
        compare(picture.fillMode, Image.Pad)
        var topLeft = picture.mapToItem(page, 0, 0)
        compare(topLeft.x, 30)
        compare(topLeft.y, 0)
    }

    function test_clicks_data() {
        return [
            { tag: "NEXT",      url: "qrc:/pages/RepairPage.qml",         button: "nextButton",     signal: "nextClicked" },
            { tag: "back",      url: "qrc:/pages/RepairPage.qml",         button: "backButton",     signal: "backClicked" },
            { tag: "TRY AGAIN", url: "qrc:/pages/NoDeviceRepairPage.qml", button: "tryAgainButton", signal: "tryAgainClicked" },
            { tag: "back from failure", url: "qrc:/pages/NoDeviceRepairPage.qml", button: "backButton", signal: "backClicked" },
        ]
    }

    function test_clicks(data) {
        var page = createPage(data.url)
        var signals = ["nextClicked", "backClicked", "tryAgainClicked"].filter(function(name) {
            return page[name] !== undefined
        })
        var spies = signals.map(function(name) {
            return createTemporaryObject(spyComponent, testCase, { target: page, signalName: name })
        })
        var button = findChild(page, data.button)
        verify(button.highlighted || data.button === "backButton")
        waitForRendering(page)
        mouseClick(button)
        for (var i = 0; i < signals.length; ++i)
            compare(spies[i].count, signals[i] === data.signal ? 1 : 0, signals[i])
    }

    // "Help me" hands the support address to the desktop and emits nothing.
    function test_helpLink() {
        var page = createPage("qrc:/pages/NoDeviceRepairPage.qml")
        var spies = ["backClicked", "tryAgainClicked"].map(function(name) {
            return createTemporaryObject(spyComponent, testCase, { target: page, signalName: name })
        })
        var link = findChild(page, "helpLink")
        waitForRendering(page)
        compare(String(App.lastOpenedUrl), "")
        mouseClick(link, link.width / 2, link.height / 2, Qt.RightButton)
        compare(String(App.lastOpenedUrl), "")
        mouseClick(link)
        tryCompare(App, "lastOpenedUrl", App.supportUrl, 5000)
        verify(String(App.supportUrl).length > 0)
        compare(spies[0].count, 0)
        compare(spies[1].count, 0)
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
