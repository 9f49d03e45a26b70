import QtQuick 2.12
import QtTest 1.12
import "qrc:/controls"

TestCase {
    id: testCase
    name: "KesPage"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: pageComponent
        KesPage {
            padding: 5
            spacing: 7
            Item { implicitWidth: 100; implicitHeight: 50 }
        }
    }

    Component {
        id: barComponent
        Item {}
    }

    function test_implicitSize_data() {
        return [
            { tag: "content only",          header: null,     footer: null,     width: 110, height: 60 },
            { tag: "wide header",           header: [300, 20], footer: null,    width: 300, height: 87 },
            { tag: "header and footer",     header: [20, 20], footer: [250, 10], width: 250, height: 104 },
            { tag: "empty header",          header: [20, 0],  footer: null,     width: 110, height: 60 },
        ]
    }

    function test_implicitSize(data) {
        var page = createTemporaryObject(pageComponent, testCase)
        verify(page)
        if (data.header)
            page.header = createTemporaryObject(barComponent, page,
                                                { implicitWidth: data.header[0], implicitHeight: data.header[1] })
        if (data.footer)
            page.footer = createTemporaryObject(barComponent, page,
                                                { implicitWidth: data.footer[0], implicitHeight: data.footer[1] })
        compare(page.implicitWidth, data.width)
        compare(page.implicitHeight, data.height)
        compare(page.background, null)
    }
}
