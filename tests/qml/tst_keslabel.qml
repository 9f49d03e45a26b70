import QtQuick 2.12
import QtTest 1.12
import Kestrova.Theme 1.0
import "qrc:/controls"

TestCase {
    id: testCase
    name: "KesLabel"
    when: windowShown

    Component {
        id: labelComponent
        KesLabel { text: "Firmware" }
    }

    function test_look_data() {
        return [
            { tag: "enabled",  enabled: true,  colour: "#ffffff" },
            { tag: "disabled", enabled: false, colour: "#c0c0c0" },
        ]
    }

    function test_look(data) {
        var label = createTemporaryObject(labelComponent, testCase, { enabled: data.enabled })
        verify(label)
        compare(String(label.color), data.colour)
        compare(label.font.family, Theme.fontFamilyRegular)
        compare(label.font.pixelSize, Theme.fontSizeLarge)
    }

    // A disabled parent disables the label too, and its colour follows.
    function test_followsParent() {
        var label = createTemporaryObject(labelComponent, testCase)
        testCase.enabled = false
        compare(String(label.color), "#c0c0c0")
        testCase.enabled = true
        compare(String(label.color), "#ffffff")
    }
}
