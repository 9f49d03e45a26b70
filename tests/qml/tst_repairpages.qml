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
            "1.", "Go ahead and turn on your headset.",
            "2.", "Press the pairing button to put your headset in pairing mode. The light will begin blinking.",
            "3.", "Press NEXT to put your receiver into pairing mode.",
        ])
        // The steps stand at the right, 30 pixels in.
        var steps = findChild(page, "steps")
        waitForRendering(page)
        compare(steps.mapToItem(page, steps.width, 0).x, page.width - 30)
    }

    function test_failureTexts() {
        var page = createPage("qrc:/pages/NoDeviceRepairPage.qml")
        compare(findChild(page, "title").text, "Hmm. We\u2019re not seeing your headset\u2026")
        compare(findChild(page, "message").text,
                "Please make sure you pressed the pairing button and your headset’s light is blinking.")
        verify(labelTexts(page.contentItem).indexOf("Still having trouble?") !== -1)
        compare(findChild(page, "helpLink").text, "Help me")
    }

    // Every wrapped text breaks into as many lines with two pixels more or less room: the font
    // engines of Windows and Linux differ by about that much, and both must lay the page out alike.
    function test_wrapsClearOfTheEdge_data() {
        return [
            { tag: "re-pair", url: "qrc:/pages/RepairPage.qml" },
            { tag: "re-pair failure", url: "qrc:/pages/NoDeviceRepairPage.qml" },
        ]
    }

    function wrappedLabels(item, found) {
        for (var i = 0; i < item.children.length; ++i) {
            var child = item.children[i]
            if (child.visible && child.wrapMode === Text.WordWrap && child.text.length > 0)
                found.push(child)
            wrappedLabels(child, found)
        }
        return found
    }

    function test_wrapsClearOfTheEdge(data) {
        var page = createPage(data.url)
        waitForRendering(page)
        var labels = wrappedLabels(page.contentItem, [])
        verify(labels.length >= 2)
        labels.forEach(function(label) {
            [-2, 2].forEach(function(change) {
                var probe = createTemporaryObject(probeComponent, testCase, {
                    text: label.text, font: label.font, width: label.width + change })
                compare(probe.lineCount, label.lineCount,
                        JSON.stringify(label.text) + " at " + label.width + " pixels, " + change + " more")
            })
        })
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

    // Every text and control but the back arrow stands right of the ear cup as it is drawn, in
    // English and in the longer pseudo-translation.
    function test_nothingOverThePicture_data() {
        return [
            { tag: "re-pair", url: "qrc:/pages/RepairPage.qml", language: "" },
            { tag: "re-pair failure", url: "qrc:/pages/NoDeviceRepairPage.qml", language: "" },
            { tag: "re-pair, pseudo", url: "qrc:/pages/RepairPage.qml", language: "pseudo" },
            { tag: "re-pair failure, pseudo", url: "qrc:/pages/NoDeviceRepairPage.qml", language: "pseudo" },
            // Without a browser: the support page's address, to copy.
            { tag: "re-pair failure, the address", url: "qrc:/pages/NoDeviceRepairPage.qml", language: "",
              address: true },
        ]
    }

    function shownItems(item, found) {
        for (var i = 0; i < item.children.length; ++i) {
            var child = item.children[i]
            if (!child.visible || child.opacity === 0)
                continue
            var isText = child.paintedWidth !== undefined && child.text !== undefined && child.text.length > 0
            var isControl = (child.highlighted !== undefined && child.objectName !== "backButton")
                    || child.objectName === "supportAddress"
            if ((isText || isControl) && child.width > 0)
                found.push(child)
            if (child.objectName !== "backButton")
                shownItems(child, found)
        }
        return found
    }

    function test_nothingOverThePicture(data) {
        verify(Language.use(data.language))
        var page = createPage(data.url)
        waitForRendering(page)
        if (data.address) {
            findChild(page, "helpLink").parent.parent.showAddress()
            waitForRendering(page)
        }
        // The picture alone: its rightmost drawn column.
        page.contentItem.opacity = 0
        page.header.opacity = 0
        waitForRendering(page)
        var image = grabImage(page)
        page.contentItem.opacity = 1
        page.header.opacity = 1
        var purple = image.pixel(page.width - 1, page.height - 1)
        var cupRight = 0
        for (var x = page.width - 1; x >= 0 && cupRight === 0; --x) {
            for (var y = 0; y < page.height; y += 2) {
                if (!Qt.colorEqual(image.pixel(x, y), purple)) {
                    cupRight = x + 1
                    break
                }
            }
        }
        verify(cupRight > 200, "the picture was not found")
        var items = shownItems(page.contentItem, [])
        verify(items.length > 2)
        items.forEach(function(item) {
            var left = item.paintedWidth !== undefined && item.horizontalAlignment === Text.AlignHCenter
                     ? (item.width - item.paintedWidth) / 2 : 0
            var corner = item.mapToItem(page, left, 0)
            var name = item.objectName || JSON.stringify(item.text)
            verify(corner.x >= cupRight, name + " starts at x " + corner.x + ", over the picture, which reaches x " + cupRight)
            var end = item.mapToItem(page, item.width, item.height)
            verify(end.x <= page.width && end.y <= page.height, name + " ends outside the page at " + [end.x, end.y])
        })
        Language.use("")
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
        id: probeComponent
        Text { wrapMode: Text.WordWrap }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
