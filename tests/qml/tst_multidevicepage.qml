import QtQuick 2.12
import QtTest 1.12
import Kestrova.UIMediator.Enums 1.0

TestCase {
    id: testCase
    name: "MultiDevicePage"
    width: 540
    height: 440
    visible: true
    when: windowShown

    function createPage(properties) {
        var component = Qt.createComponent("qrc:/pages/MultiDevicePage.qml")
        compare(component.status, Component.Ready, component.errorString())
        var page = createTemporaryObject(component, testCase, properties)
        verify(page)
        page.anchors.fill = testCase
        return page
    }

    function test_texts_data() {
        return [
            { tag: "receivers", deviceType: UIFirmwareUpdateMediator.TessolinReceiver,
              title: "You have more than one\nreceiver plugged in...",
              message: "Please remove the receivers you do not wish\nto update right now.",
              picture: "qrc:/images/device/dongle.png" },
            { tag: "headsets", deviceType: UIFirmwareUpdateMediator.TessolinHeadset,
              title: "You have more than one\nheadset plugged in...",
              message: "Please remove the headsets you do not wish\nto update right now.",
              picture: "qrc:/images/device/headset.png" },
            { tag: "unknown device type", deviceType: UIFirmwareUpdateMediator.Unknown,
              title: "", message: "", picture: "" },
        ]
    }

    function test_texts(data) {
        var page = createPage({ deviceType: data.deviceType })
        compare(findChild(page, "title").text, data.title)
        compare(findChild(page, "message").text, data.message)
        compare(findChild(page, "message").lineHeight, 1.2)
        var tryAgain = findChild(page, "tryAgainButton")
        compare(tryAgain.text, "TRY AGAIN")
        verify(tryAgain.highlighted)
        // Two copies of the picture, side by side.
        var pictures = []
        for (var i = 0; i < page.contentItem.children[0].children.length; ++i) {
            var row = page.contentItem.children[0].children[i]
            for (var j = 0; j < row.children.length; ++j)
                if (row.children[j].objectName === "devicePicture")
                    pictures.push(String(row.children[j].source))
        }
        compare(pictures, [data.picture, data.picture])
    }

    function test_default() {
        var page = createPage({})
        compare(page.deviceType, UIFirmwareUpdateMediator.TessolinReceiver)
    }

    function test_clicks_data() {
        return [
            { tag: "try again", button: "tryAgainButton", signal: "tryAgainClicked" },
            { tag: "back",      button: "backButton",     signal: "backClicked" },
        ]
    }

    function test_clicks(data) {
        var page = createPage({})
        var signals = ["tryAgainClicked", "backClicked"]
        var spies = signals.map(function(name) {
            return createTemporaryObject(spyComponent, testCase, { target: page, signalName: name })
        })
        waitForRendering(page)
        mouseClick(findChild(page, data.button))
        for (var i = 0; i < signals.length; ++i)
            compare(spies[i].count, signals[i] === data.signal ? 1 : 0, signals[i])
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
