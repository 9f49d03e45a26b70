import QtQuick 2.12
import QtQuick.Templates 2.12 as T

T.StackView {
    id: control

    // Every transition is one horizontal slide; mirroring flips its direction.
    readonly property real slideSign: control.mirrored ? -1 : 1

    pushEnter: Transition {
        XAnimator { from: control.slideSign * control.width; to: 0; duration: 400; easing.type: Easing.OutCubic }
    }
    pushExit: Transition {
        XAnimator { from: 0; to: -control.slideSign * control.width; duration: 400; easing.type: Easing.OutCubic }
    }
    popEnter: Transition {
        XAnimator { from: -control.slideSign * control.width; to: 0; duration: 400; easing.type: Easing.OutCubic }
    }
    popExit: Transition {
        XAnimator { from: 0; to: control.slideSign * control.width; duration: 400; easing.type: Easing.OutCubic }
    }
    replaceEnter: Transition {
        XAnimator { from: control.slideSign * control.width; to: 0; duration: 400; easing.type: Easing.OutCubic }
    }
    replaceExit: Transition {
        XAnimator { from: 0; to: -control.slideSign * control.width; duration: 400; easing.type: Easing.OutCubic }
    }
}
