import QtQuick 2.12
import QtTest 1.12
import Kestrova.Theme 1.0
import "qrc:/controls"

TestCase {
    id: testCase
    name: "KesBusyIndicator"
    width: 200
    height: 200
    visible: true
    when: windowShown

    Component {
        id: indicatorComponent
        KesBusyIndicator {}
    }

    function rotationOf(indicator) {
        return findChild(indicator.contentItem, "busyRotation")
    }

    function test_turnsOnlyWhileVisibleAndRunning_data() {
        return [
            { tag: "visible, running",     visible: true,  running: true,  turning: true },
            { tag: "hidden, running",      visible: false, running: true,  turning: false },
            { tag: "visible, not running", visible: true,  running: false, turning: false },
            { tag: "hidden, not running",  visible: false, running: false, turning: false },
        ]
    }

    function test_turnsOnlyWhileVisibleAndRunning(data) {
        var indicator = createTemporaryObject(indicatorComponent, testCase,
                                              { visible: data.visible, running: data.running })
        verify(indicator)
        var rotation = rotationOf(indicator)
        verify(rotation)
        compare(rotation.running, data.turning)
        compare(rotation.duration, 1250)
    }

    function test_hideAndShowAgain() {
        var indicator = createTemporaryObject(indicatorComponent, testCase)
        verify(indicator)
        var rotation = rotationOf(indicator)
        verify(rotation.running)
        indicator.visible = false
        verify(!rotation.running)
        indicator.visible = true
        verify(rotation.running)
        indicator.running = false
        verify(!rotation.running)
    }

    // A quarter of the ring, white on the darker purple track.
    function test_quarterArc() {
        var indicator = createTemporaryObject(indicatorComponent, testCase, { running: false })
        verify(indicator)
        var arc = indicator.contentItem
        compare(arc.from, 0)
        compare(arc.to, 100)
        compare(arc.value, 25)
        compare(arc.width, indicator.availableWidth)
        compare(arc.height, indicator.availableHeight)
        compare(indicator.implicitWidth, arc.implicitWidth + indicator.leftPadding + indicator.rightPadding)
    }
}
