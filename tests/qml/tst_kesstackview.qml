import QtQuick 2.12
import QtQuick.Templates 2.12 as T
import QtTest 1.12
import "qrc:/controls"

TestCase {
    id: testCase
    name: "KesStackView"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: stackComponent
        KesStackView { width: 400; height: 300 }
    }

    Component {
        id: pageComponent
        Rectangle { width: 400; height: 300 }
    }

    // Where the item that leaves ends, after a 400 ms slide.
    function test_directions_data() {
        return [
            { tag: "push",              operation: "push",    mirrored: false, leftTo: -400 },
            { tag: "pop",               operation: "pop",     mirrored: false, leftTo: 400 },
            { tag: "replace",           operation: "replace", mirrored: false, leftTo: -400 },
            { tag: "push, mirrored",    operation: "push",    mirrored: true,  leftTo: 400 },
            { tag: "pop, mirrored",     operation: "pop",     mirrored: true,  leftTo: -400 },
            { tag: "replace, mirrored", operation: "replace", mirrored: true,  leftTo: 400 },
        ]
    }

    function test_directions(data) {
        var stack = createTemporaryObject(stackComponent, testCase)
        verify(stack)
        stack.LayoutMirroring.enabled = data.mirrored
        var first = createTemporaryObject(pageComponent, testCase, { color: "red" })
        var second = createTemporaryObject(pageComponent, testCase, { color: "blue" })
        stack.push(first, {}, T.StackView.Immediate)
        if (data.operation === "pop")
            stack.push(second, {}, T.StackView.Immediate)

        var leaving = data.operation === "pop" ? second : first
        var entering = data.operation === "pop" ? first : second
        if (data.operation === "push")
            stack.push(second)
        else if (data.operation === "pop")
            stack.pop()
        else
            stack.replace(second)
        verify(stack.busy, "no transition played")
        tryVerify(function() { return !stack.busy }, 10000)
        compare(leaving.x, data.leftTo)
        compare(entering.x, 0)
        compare(stack.currentItem, entering)
    }

    function test_immediateReplace() {
        var stack = createTemporaryObject(stackComponent, testCase)
        var first = createTemporaryObject(pageComponent, testCase)
        var second = createTemporaryObject(pageComponent, testCase)
        stack.push(first, {}, T.StackView.Immediate)
        stack.replace(second, {}, T.StackView.Immediate)
        verify(!stack.busy)
        compare(stack.depth, 1)
        compare(second.x, 0)
    }
}
