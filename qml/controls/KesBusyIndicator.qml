import QtQuick 2.12
import QtQuick.Templates 2.12 as T
import Kestrova.Theme 1.0

T.BusyIndicator {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    contentItem: KesProgressBar {
        id: arc
        from: 0
        to: 100
        value: 25
        // A quarter arc that turns, not a figure: the indicator itself is what screen readers see.
        Accessible.ignored: true

        RotationAnimator {
            objectName: "busyRotation"
            target: arc
            from: 0
            to: 360
            duration: 1250
            loops: Animation.Infinite
            running: control.visible && control.running
        }
    }
}
