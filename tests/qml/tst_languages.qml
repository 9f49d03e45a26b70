import QtQuick 2.12
import QtTest 1.12
import Kestrova.UIMediator.Enums 1.0
import "PageStates.js" as PageStates

// The translations compiled into the program, and room for them: with a pseudo-translation a
// good 40 % longer than the English, every text of every page stays inside the page, on one
// another's toes nowhere, at least 16 pixels from the window's edges, and at least 8 pixels from
// the ends of its button.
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
        return PageStates.all()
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

    // The controls shown on the page (buttons, links, tiles), each with its rectangle in page
    // coordinates; the back arrow, an icon at the header's edge, is not among them.
    function shownControls(page, item, found) {
        for (var i = 0; i < item.children.length; ++i) {
            var child = item.children[i]
            if (!child.visible || child.opacity === 0)
                continue
            if (child.highlighted !== undefined && child.objectName !== "backButton" && child.width > 0) {
                var corner = child.mapToItem(page, 0, 0)
                found.push({ item: child, x: corner.x, y: corner.y, width: child.width, height: child.height })
            }
            shownControls(page, child, found)
        }
        return found
    }

    // The pseudo-translation, and the languages shipped.
    function test_pseudoFits(data) {
        ["pseudo", "de", "fr"].forEach(function(language) {
            verify(Language.use(language))
            checkFits(data, language)
        })
    }

    // The page's texts once their places stay put: a wrapped text's height reaches the layout
    // after the frame that first shows it, and on a loaded machine a frame may show it first.
    function settledTexts(page) {
        waitForRendering(page)
        var places = function(texts) {
            return JSON.stringify(texts.map(function(t) { return [t.text, t.x, t.y, t.width, t.height] }))
        }
        var texts = paintedTexts(page, page, [])
        for (var i = 0; i < 50; ++i) {
            wait(20)
            var again = paintedTexts(page, page, [])
            if (places(again) === places(texts))
                return again
            texts = again
        }
        fail("the texts never stayed in place: " + places(texts))
    }

    function checkFits(data, language) {
        var page = createPage(data.page, data.properties)
        var texts = settledTexts(page)
        verify(texts.length > 0)
        var stretched = texts.filter(function(t) { return /[áéíöü]/.test(t.text) })
        verify(language !== "pseudo" || stretched.length > 0, "no text was pseudo-translated")
        for (var i = 0; i < texts.length; ++i) {
            var t = texts[i]
            var where = language + ": " + JSON.stringify(t.text) + " at " + [t.x, t.y, t.width, t.height].map(Math.round)
            verify(t.width <= t.ownWidth + 1, "drawn wider than its label: " + where)
            verify(t.x >= -1 && t.x + t.width <= page.width + 1, "outside the page's width: " + where)
            verify(t.y >= -1 && t.y + t.height <= page.height + 1, "outside the page's height: " + where)
            verify(t.x >= 16 && t.x + t.width <= page.width - 16 && t.y + t.height <= page.height - 16,
                   "closer than 16 pixels to the window's edge: " + where)
            for (var j = i + 1; j < texts.length; ++j) {
                var u = texts[j]
                var overlap = Math.min(t.x + t.width, u.x + u.width) - Math.max(t.x, u.x) > 1
                        && Math.min(t.y + t.height, u.y + u.height) - Math.max(t.y, u.y) > 1
                verify(!overlap, "runs into " + JSON.stringify(u.text) + ": " + where)
            }
        }
        var controls = shownControls(page, page, [])
        controls.forEach(function(c) {
            var where = language + ": " + c.item.objectName + " at " + [c.x, c.y, c.width, c.height].map(Math.round)
            verify(c.x >= 16 && c.x + c.width <= page.width - 16 && c.y + c.height <= page.height - 16,
                   "closer than 16 pixels to the window's edge: " + where)
            // A button's text keeps 8 pixels from each end of the button.
            texts.filter(function(t) { return t.item.parent === c.item || t.item === c.item.contentItem })
                 .forEach(function(t) {
                verify(t.x >= c.x + 8 && t.x + t.width <= c.x + c.width - 8,
                       JSON.stringify(t.text) + " within 8 pixels of its button's end: " + where)
            })
        })
    }
}
