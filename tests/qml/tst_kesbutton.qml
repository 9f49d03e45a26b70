import QtQuick 2.12
import QtTest 1.12
import Kestrova.Theme 1.0
import "qrc:/controls"

TestCase {
    id: testCase
    name: "KesButton"
    width: 400
    height: 200
    visible: true
    when: windowShown

    Component {
        id: buttonComponent
        KesButton { text: "UPDATE" }
    }

    // Colours as 8-bit RGB texts: derived colours carry fractions that an exact comparison sees.
    function rgb(colour) {
        var c = Qt.lighter(colour, 1)
        return String(Qt.rgba(c.r, c.g, c.b, 1))
    }

    // Pixels of one colour where a label's text is drawn.
    function pixelsIn(image, label, colour) {
        var left = label.x + (label.width - label.contentWidth) / 2
        var top = label.y + (label.height - label.contentHeight) / 2
        var found = 0
        for (var y = Math.ceil(top); y < Math.floor(top + label.contentHeight); ++y)
            for (var x = Math.ceil(left); x < Math.floor(left + label.contentWidth); ++x)
                if (rgb(image.pixel(x, y)) === rgb(colour))
                    ++found
        return found
    }

    // A press shows on every button: down, it turns a shade darker than its hovered white.
    function test_colourRule_data() {
        var darkPurple = Qt.darker(Theme.colorPurple, 1.25)
        var pressed = Qt.darker(Theme.backgroundColorPressed, 1.15)
        return [
            { tag: "disabled", enabled: false, highlighted: false, hover: false, press: false,
              text: darkPurple, background: Theme.backgroundColorDisabled, border: Theme.borderColorDisabled },
            { tag: "disabled highlighted", enabled: false, highlighted: true, hover: false, press: false,
              text: darkPurple, background: Theme.backgroundColorDisabled, border: Theme.borderColorDisabled },
            { tag: "plain", enabled: true, highlighted: false, hover: false, press: false,
              text: Theme.fontColorEnabled, background: Theme.backgroundColorEnabled, border: Theme.borderColorEnabled },
            { tag: "plain pressed", enabled: true, highlighted: false, hover: false, press: true,
              text: Theme.fontColorPressed, background: pressed, border: pressed },
            { tag: "highlighted", enabled: true, highlighted: true, hover: false, press: false,
              text: Theme.fontColorHovered, background: Theme.backgroundColorHovered, border: Theme.borderColorHovered },
            { tag: "hovered", enabled: true, highlighted: false, hover: true, press: false,
              text: Theme.fontColorHovered, background: Theme.backgroundColorHovered, border: Theme.borderColorHovered },
            { tag: "highlighted pressed", enabled: true, highlighted: true, hover: false, press: true,
              text: Theme.fontColorPressed, background: pressed, border: pressed },
            { tag: "hovered pressed", enabled: true, highlighted: false, hover: true, press: true,
              text: Theme.fontColorPressed, background: pressed, border: pressed },
        ]
    }

    function test_colourRule(data) {
        var button = createTemporaryObject(buttonComponent, testCase,
                                           { enabled: data.enabled, highlighted: data.highlighted,
                                             hoverEnabled: data.hover })
        verify(button)
        if (data.hover) {
            mouseMove(button, button.width / 2, button.height / 2)
            tryVerify(function() { return button.hovered }, 5000)
        }
        if (data.press) {
            mousePress(button, button.width / 2, button.height / 2)
            // A disabled button never goes down; an enabled one must.
            compare(button.down, data.enabled)
        }
        compare(rgb(button.contentItem.color), rgb(data.text), "text")
        compare(rgb(button.background.color), rgb(data.background), "background")
        compare(rgb(button.background.border.color), rgb(data.border), "border")
        if (data.press)
            mouseRelease(button, button.width / 2, button.height / 2)
    }

    function test_disabledPixels() {
        var button = createTemporaryObject(buttonComponent, testCase, { enabled: false })
        verify(button)
        // Inside the pill's left end, clear of border and text, once the button is on screen.
        var image = null
        tryVerify(function() {
            image = grabImage(button)
            return rgb(image.pixel(button.height / 2, button.height / 2)) === "#ab89ff"
        }, 5000, "background never showed RGB(171, 137, 255)")
        // The text area holds glyphs in the dark purple and nothing of the enabled white text.
        verify(pixelsIn(image, button.contentItem, "#663fc7") > 0, "no text pixel in RGB(102, 63, 199)")
        compare(pixelsIn(image, button.contentItem, "white"), 0)
    }

    function test_implicitSize_data() {
        return [
            { tag: "short text: the pill's size", text: "OK" },
            { tag: "long text: the text's size", text: "A VERY LONG BUTTON TEXT THAT DOES NOT FIT" },
        ]
    }

    function test_implicitSize(data) {
        var button = createTemporaryObject(buttonComponent, testCase, { text: data.text })
        verify(button)
        // A long text keeps 8 pixels and more from the pill's round ends.
        verify(button.leftPadding >= 8 && button.rightPadding >= 8)
        compare(button.implicitWidth, Math.max(160, button.contentItem.implicitWidth + button.leftPadding + button.rightPadding))
        compare(button.implicitHeight, Math.max(Theme.controlHeight,
                                                button.contentItem.implicitHeight + 2 * Theme.controlPadding))
        compare(button.background.radius, button.background.height / 2)
        compare(button.background.border.width, Theme.borderWidth)
        verify(!button.hoverEnabled)
    }

    function test_flat_data() {
        return [
            { tag: "flat",             flat: true,  highlighted: false, checked: false, press: false, shown: false },
            { tag: "flat pressed",     flat: true,  highlighted: false, checked: false, press: true,  shown: true },
            { tag: "flat highlighted", flat: true,  highlighted: true,  checked: false, press: false, shown: true },
            { tag: "flat checked",     flat: true,  highlighted: false, checked: true,  press: false, shown: true },
            { tag: "not flat",         flat: false, highlighted: false, checked: false, press: false, shown: true },
        ]
    }

    function test_flat(data) {
        var button = createTemporaryObject(buttonComponent, testCase,
                                           { flat: data.flat, highlighted: data.highlighted,
                                             checkable: data.checked, checked: data.checked })
        verify(button)
        if (data.press)
            mousePress(button, button.width / 2, button.height / 2)
        compare(button.background.visible, data.shown)
        // Where the background is hidden the test window's own white shows. The press reaches the
        // screen with a later frame, so the pixel is watched until it settles.
        var expected = rgb(data.shown ? button.background.color : "white")
        tryVerify(function() {
            return rgb(grabImage(button).pixel(button.height / 2, button.height / 2)) === expected
        }, 5000, "the pill's inside never showed " + expected)
        if (data.press)
            mouseRelease(button, button.width / 2, button.height / 2)
    }
}
