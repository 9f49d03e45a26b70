import QtQuick 2.12
import QtTest 1.12
import Kestrova.Theme 1.0
import "PageStates.js" as PageStates

// Text as it reaches the screen, measured on the rendered pages: the running text's strokes reach
// its white, and every text of every page stands out from what is drawn behind it by at least
// 4.5 : 1, or 3 : 1 for large text (WCAG AA).
TestCase {
    id: testCase
    name: "Legibility"
    width: 540
    height: 440
    visible: true
    when: windowShown

    Rectangle {
        id: window
        anchors.fill: parent
        color: Theme.colorPurple
    }

    function init() {
        App.reset()
    }

    function createPage(name, properties) {
        var component = Qt.createComponent("qrc:/pages/" + name + ".qml")
        compare(component.status, Component.Ready, component.errorString())
        var page = createTemporaryObject(component, window, properties)
        verify(page)
        page.anchors.fill = window
        return page
    }

    // WCAG's relative luminance of an 8-bit sRGB colour.
    function luminance(r, g, b) {
        function channel(c) {
            c = c / 255
            return c <= 0.03928 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4)
        }
        return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)
    }

    function contrast(a, b) {
        return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05)
    }

    // The brightest pixel where the label's glyphs are drawn, as [r, g, b].
    function peak(image, label) {
        var left = label.mapToItem(window, (label.width - label.paintedWidth) / 2, 0)
        var best = [0, 0, 0]
        var bestLuminance = -1
        for (var y = Math.floor(left.y); y < Math.ceil(left.y + label.paintedHeight); ++y) {
            for (var x = Math.floor(left.x); x < Math.ceil(left.x + label.paintedWidth); ++x) {
                var c = image.pixel(x, y)
                var rgb = [Math.round(c.r * 255), Math.round(c.g * 255), Math.round(c.b * 255)]
                var l = luminance(rgb[0], rgb[1], rgb[2])
                if (l > bestLuminance) {
                    bestLuminance = l
                    best = rgb
                }
            }
        }
        return best
    }

    function test_runningText_data() {
        return [
            { tag: "welcome message", page: "WelcomePage", properties: { receiverButtonEnabled: true }, label: "message" },
            { tag: "receiver message", page: "ReceiverPage", properties: { version: "1.40", availableVersion: "1.41" },
              label: "message" },
            { tag: "error message", page: "ErrorPage", properties: {}, label: "message" },
        ]
    }

    // White text drawn in the light cut reaches white (to within a rounding step or two).
    function test_runningText(data) {
        var page = createPage(data.page, data.properties)
        var label = findChild(page, data.label)
        compare(String(label.color), "#ffffff")
        waitForRendering(page)
        var image = grabImage(window)
        var brightest = peak(image, label)
        verify(brightest[0] >= 250 && brightest[1] >= 250 && brightest[2] >= 250,
               "the text peaks at RGB(" + brightest + ")")
    }

    function test_versionLine_data() {
        return [
            { tag: "receiver", page: "ReceiverPage" },
            { tag: "headset", page: "HeadsetPage" },
        ]
    }

    // The version line against the purple around it: its brightest stroke against the background.
    function test_versionLine(data) {
        var page = createPage(data.page, { version: "1.40", availableVersion: "1.41" })
        var label = findChild(page, "versionLabel")
        waitForRendering(page)
        var image = grabImage(window)
        var brightest = peak(image, label)
        var purple = Theme.colorPurple
        var ratio = contrast(luminance(brightest[0], brightest[1], brightest[2]),
                             luminance(purple.r * 255, purple.g * 255, purple.b * 255))
        verify(ratio >= 4.5, "contrast " + ratio.toFixed(2) + " : 1 at RGB(" + brightest + ")")
        // Still second to the texts above it: smaller, and not bold like the version on offer.
        verify(label.font.pixelSize < findChild(page, "message").font.pixelSize)
        verify(!label.font.bold)
        verify(findChild(page, "availableLabel").font.bold)
    }

    // The texts shown on the page, in tree order.
    function shownTexts(item, found) {
        for (var i = 0; i < item.children.length; ++i) {
            var child = item.children[i]
            if (!child.visible || child.opacity === 0)
                continue
            if (child.paintedWidth !== undefined && child.text !== undefined && child.text.length > 0
                    && child.paintedWidth > 0)
                found.push(child)
            shownTexts(child, found)
        }
        return found
    }

    // The rectangle the label's glyphs cover, in the window's pixels.
    function paintedBox(label) {
        var left = label.horizontalAlignment === Text.AlignHCenter ? (label.width - label.paintedWidth) / 2
                 : label.horizontalAlignment === Text.AlignRight ? label.width - label.paintedWidth : 0
        var top = label.verticalAlignment === Text.AlignVCenter ? (label.height - label.paintedHeight) / 2
                : label.verticalAlignment === Text.AlignBottom ? label.height - label.paintedHeight : 0
        var corner = label.mapToItem(window, left, top)
        return { x: Math.max(0, Math.floor(corner.x)), y: Math.max(0, Math.floor(corner.y)),
                 right: Math.min(window.width, Math.ceil(corner.x + label.paintedWidth)),
                 bottom: Math.min(window.height, Math.ceil(corner.y + label.paintedHeight)) }
    }

    function pixelLuminance(image, x, y) {
        var c = image.pixel(x, y)
        return luminance(Math.round(c.r * 255), Math.round(c.g * 255), Math.round(c.b * 255))
    }

    function test_everyText_data() {
        return PageStates.all()
    }

    // Each text against what lies behind it: the page drawn once with the text and once without.
    // The text's colour is the pixel where the two differ most (a glyph's fully covered pixel); it is
    // measured against every pixel of the background within the text's box, the darkest and the
    // brightest alike, so a text over a picture counts the picture.
    function test_everyText(data) {
        var page = createPage(data.page, data.properties)
        waitForRendering(page)
        var labels = shownTexts(page, [])
        verify(labels.length > 0)
        var withText = grabImage(window)
        labels.forEach(function(label) {
            var box = paintedBox(label)
            var opacity = label.opacity
            label.opacity = 0
            waitForRendering(page)
            var without = grabImage(window)
            label.opacity = opacity
            var textLuminance = -1
            var biggest = -1
            var backgrounds = []
            for (var y = box.y; y < box.bottom; ++y) {
                for (var x = box.x; x < box.right; ++x) {
                    var back = pixelLuminance(without, x, y)
                    var drawn = pixelLuminance(withText, x, y)
                    backgrounds.push(back)
                    if (Math.abs(drawn - back) > biggest) {
                        biggest = Math.abs(drawn - back)
                        textLuminance = drawn
                    }
                }
            }
            var worst = backgrounds.reduce(function(lowest, back) {
                return Math.min(lowest, contrast(textLuminance, back))
            }, 1000)
            var large = label.font.pixelSize >= 24 || (label.font.bold && label.font.pixelSize >= 18.7)
            var needed = large ? 3 : 4.5
            verify(worst >= needed, JSON.stringify(label.text) + ": contrast " + worst.toFixed(2)
                   + " : 1, needs " + needed)
        })
    }
}
