import QtQuick 2.12
import QtTest 1.12
import Kestrova.Theme 1.0
import "qrc:/controls"

TestCase {
    id: testCase
    name: "KesProgressBar"
    width: 200
    height: 200
    visible: true
    when: windowShown

    Component {
        id: barComponent
        KesProgressBar { from: 10; to: 30 }
    }

    function rgb(colour) {
        var c = Qt.lighter(colour, 1)
        return String(Qt.rgba(c.r, c.g, c.b, 1))
    }

    // The pixel on the middle of the ring at a clock position (0 to 12, clockwise from the top).
    function ringPixel(image, bar, hour) {
        var canvas = bar.contentItem
        var radius = Math.min(canvas.width, canvas.height) / 2 - bar.lineWidth / 2
        var angle = -Math.PI / 2 + hour / 12 * 2 * Math.PI
        var x = canvas.x + canvas.width / 2 + radius * Math.cos(angle)
        var y = canvas.y + canvas.height / 2 + radius * Math.sin(angle)
        return rgb(image.pixel(Math.floor(x), Math.floor(y)))
    }

    // Which of the half hours 1.5, 4.5, 7.5 and 10.5 the white arc covers.
    function test_arc_data() {
        return [
            { tag: "from",      value: 10, covered: [false, false, false, false] },
            { tag: "quarter",   value: 15, covered: [true,  false, false, false] },
            { tag: "half-way",  value: 20, covered: [true,  true,  false, false] },
            { tag: "to",        value: 30, covered: [true,  true,  true,  true] },
        ]
    }

    function test_arc(data) {
        var bar = createTemporaryObject(barComponent, testCase, { value: data.value })
        verify(bar)
        var hours = [1.5, 4.5, 7.5, 10.5]
        var track = rgb(Qt.darker(Theme.colorPurple, 1.25))
        var expected = data.covered.map(function(c) { return c ? rgb("white") : track })
        var seen = []
        tryVerify(function() {
            var image = grabImage(bar)
            seen = hours.map(function(h) { return ringPixel(image, bar, h) })
            return JSON.stringify(seen) === JSON.stringify(expected)
        }, 10000, "ring pixels " + JSON.stringify(seen) + " expected " + JSON.stringify(expected))
    }

    // Every listed change paints anew: the bar starts at a quarter.
    function test_repaint_data() {
        return [
            { tag: "value",  property: "value",  to: 30,  covered: [true, true,  true,  true] },
            { tag: "from",   property: "from",   to: 0,   covered: [true, true,  false, false] },
            { tag: "to",     property: "to",     to: 20,  covered: [true, true,  false, false] },
            { tag: "width",  property: "width",  to: 160, covered: [true, false, false, false] },
            { tag: "height", property: "height", to: 160, covered: [true, false, false, false] },
        ]
    }

    function test_repaint(data) {
        var bar = createTemporaryObject(barComponent, testCase, { value: 15 })
        verify(bar)
        var hours = [1.5, 4.5, 7.5, 10.5]
        var track = rgb(Qt.darker(Theme.colorPurple, 1.25))
        var quarter = JSON.stringify([rgb("white"), track, track, track])
        tryVerify(function() {
            var image = grabImage(bar)
            return JSON.stringify(hours.map(function(h) { return ringPixel(image, bar, h) })) === quarter
        }, 10000)
        bar[data.property] = data.to
        var expected = JSON.stringify(data.covered.map(function(c) { return c ? rgb("white") : track }))
        var seen = ""
        tryVerify(function() {
            var image = grabImage(bar)
            seen = JSON.stringify(hours.map(function(h) { return ringPixel(image, bar, h) }))
            return seen === expected
        }, 10000, "after the change of " + data.property + ": " + seen + " expected " + expected)
    }

    function test_size() {
        var bar = createTemporaryObject(barComponent, testCase)
        verify(bar)
        compare(bar.implicitWidth, 70 + 2 * Theme.controlPadding)
        compare(bar.implicitHeight, 70 + 2 * Theme.controlPadding)
        compare(bar.lineWidth, 4)
        compare(rgb(bar.outerColor), "#663fc7")
        compare(rgb(bar.innerColor), "#ffffff")
    }
}
