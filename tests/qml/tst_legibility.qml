import QtQuick 2.12
import QtTest 1.12
import Kestrova.Theme 1.0

// Text as it reaches the screen, measured on the rendered pages: the running text's strokes reach
// its white, and the version line stands out from the purple by at least 4.5 : 1 (WCAG AA).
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
}
