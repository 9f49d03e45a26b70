import QtQuick 2.12
import QtQuick.Templates 2.12 as T
import Kestrova.Accessibility 1.0
import Kestrova.Theme 1.0

T.ProgressBar {
    id: control

    property color outerColor: Qt.darker(Theme.colorPurple, 1.25)
    property color innerColor: Theme.colorWhite
    property int lineWidth: 4

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: Theme.controlPadding

    // Screen readers read the value (between from and to), which Qt Quick 5 gives them for sliders
    // only.
    ControlAccessibility {}
    Accessible.role: Accessible.ProgressBar

    contentItem: Canvas {
        id: canvas
        implicitWidth: 70
        implicitHeight: 70

        onPaint: {
            var ctx = getContext("2d")
            var centerX = width / 2
            var centerY = height / 2
            var radius = Math.min(width, height) / 2 - control.lineWidth / 2
            var span = control.to - control.from
            var sweep = span !== 0 ? (control.value - control.from) / span * 2 * Math.PI : 0
            var start = -Math.PI / 2

            ctx.reset()
            ctx.clearRect(0, 0, width, height)
            ctx.lineWidth = control.lineWidth

            ctx.beginPath()
            ctx.arc(centerX, centerY, radius, 0, 2 * Math.PI)
            ctx.strokeStyle = control.outerColor
            ctx.stroke()

            ctx.beginPath()
            ctx.lineCap = "round"
            ctx.arc(centerX, centerY, radius, start, start + sweep)
            ctx.strokeStyle = control.innerColor
            ctx.stroke()
        }

        onVisibleChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()

        Connections {
            target: control
            function onFromChanged() { canvas.requestPaint() }
            function onToChanged() { canvas.requestPaint() }
            function onValueChanged() { canvas.requestPaint() }
            function onVisibleChanged() { canvas.requestPaint() }
        }
    }
}
