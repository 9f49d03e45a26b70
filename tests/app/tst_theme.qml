import QtQuick 2.12
import QtTest 1.12
import Kestrova.Theme 1.0

TestCase {
    name: "Theme"

    function test_values_data() {
        return [
            { tag: "colorBlack",              value: Theme.colorBlack,              expected: "#000000" },
            { tag: "colorWhite",              value: Theme.colorWhite,              expected: "#ffffff" },
            { tag: "colorGray",               value: Theme.colorGray,               expected: "#808080" },
            { tag: "colorPurple",             value: Theme.colorPurple,             expected: "#804ff9" },
            { tag: "fontColorEnabled",        value: Theme.fontColorEnabled,        expected: "#ffffff" },
            { tag: "fontColorDisabled",       value: Theme.fontColorDisabled,       expected: "#c0c0c0" },
            { tag: "fontColorPressed",        value: Theme.fontColorPressed,        expected: "#804ff9" },
            { tag: "fontColorHovered",        value: Theme.fontColorHovered,        expected: "#804ff9" },
            { tag: "fontSizeXSmall",          value: Theme.fontSizeXSmall,          expected: 11 },
            { tag: "fontSizeSmall",           value: Theme.fontSizeSmall,           expected: 12 },
            { tag: "fontSizeRegular",         value: Theme.fontSizeRegular,         expected: 14 },
            { tag: "fontSizeLarge",           value: Theme.fontSizeLarge,           expected: 16 },
            { tag: "fontSizeXLarge",          value: Theme.fontSizeXLarge,          expected: 18 },
            { tag: "fontSizeTitle",           value: Theme.fontSizeTitle,           expected: 28 },
            { tag: "fontFamilyRegular",       value: Theme.fontFamilyRegular,       expected: "BrownPro Light" },
            { tag: "fontFamilyTitle",         value: Theme.fontFamilyTitle,         expected: "BrownPro" },
            { tag: "borderColorEnabled",      value: Theme.borderColorEnabled,      expected: "#ffffff" },
            { tag: "borderColorDisabled",     value: Theme.borderColorDisabled,     expected: "#ab89ff" },
            { tag: "borderColorPressed",      value: Theme.borderColorPressed,      expected: "#ffffff" },
            { tag: "borderColorHovered",      value: Theme.borderColorHovered,      expected: "#ffffff" },
            { tag: "borderWidth",             value: Theme.borderWidth,             expected: 2 },
            { tag: "borderRadius",            value: Theme.borderRadius,            expected: 4 },
            { tag: "backgroundColorEnabled",  value: Theme.backgroundColorEnabled,  expected: "#8e41ff" },
            { tag: "backgroundColorDisabled", value: Theme.backgroundColorDisabled, expected: "#ab89ff" },
            { tag: "backgroundColorPressed",  value: Theme.backgroundColorPressed,  expected: "#ffffff" },
            { tag: "backgroundColorHovered",  value: Theme.backgroundColorHovered,  expected: "#ffffff" },
            { tag: "controlPadding",          value: Theme.controlPadding,          expected: 4 },
            { tag: "controlTopPadding",       value: Theme.controlTopPadding,       expected: 6 },
            { tag: "controlBottomPadding",    value: Theme.controlBottomPadding,    expected: 6 },
            { tag: "controlLeftPadding",      value: Theme.controlLeftPadding,      expected: 6 },
            { tag: "controlRightPadding",     value: Theme.controlRightPadding,     expected: 6 },
            { tag: "controlHeight",           value: Theme.controlHeight,           expected: 44 },
            { tag: "layoutSpacing",           value: Theme.layoutSpacing,           expected: 8 },
            { tag: "layoutMargins",           value: Theme.layoutMargins,           expected: 8 },
        ]
    }

    function test_values(data) {
        if (typeof data.expected === "string" && data.expected.charAt(0) === "#") {
            // Colours compare as colours, and every one of them is fully opaque.
            verify(Qt.colorEqual(data.value, data.expected), data.value + " != " + data.expected)
            compare(data.value.a, 1)
        } else {
            compare(data.value, data.expected)
        }
    }

    function test_readOnly_data() {
        return [
            { tag: "colour", property: "colorPurple", value: "red" },
            { tag: "size",   property: "fontSizeTitle", value: 1 },
            { tag: "family", property: "fontFamilyTitle", value: "Sans" },
        ]
    }

    function test_readOnly(data) {
        var before = Theme[data.property]
        var failed = false
        try {
            Theme[data.property] = data.value
        } catch (e) {
            failed = true
            verify(String(e).indexOf("read-only") !== -1, String(e))
        }
        verify(failed, "writing " + data.property + " did not fail")
        compare(Theme[data.property], before)
    }
}
