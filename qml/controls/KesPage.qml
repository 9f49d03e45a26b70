import QtQuick 2.12
import QtQuick.Window 2.12
import QtQuick.Templates 2.12 as T
import Kestrova.Theme 1.0

T.Page {
    id: control

    // The page's main action: it has the focus when the page opens, and Enter presses it wherever
    // the focus is on the page (a focused button takes Enter for itself).
    property Item defaultButton: null
    // Esc presses the back arrow, on pages whose header has one.
    readonly property Item backButton: header && header.backButton ? header.backButton : null

    // Read from the items themselves: the page's implicitHeader/Footer properties do not announce a
    // change when a header of non-zero size is assigned.
    readonly property real headerImplicitWidth: header ? header.implicitWidth : 0
    readonly property real headerImplicitHeight: header ? header.implicitHeight : 0
    readonly property real footerImplicitWidth: footer ? footer.implicitWidth : 0
    readonly property real footerImplicitHeight: footer ? footer.implicitHeight : 0

    // True while the keyboard focus is on a usable control of this page: a new main action (the
    // page's state changed) leaves it there.
    function holdsFocusedControl() {
        var item = Window.activeFocusItem
        if (!item || item === control || !item.visible || !item.enabled)
            return false
        for (var parentItem = item.parent; parentItem; parentItem = parentItem.parent) {
            if (parentItem === control)
                return true
        }
        return false
    }

    function pressIfShown(button) {
        if (!button || !button.visible || !button.enabled)
            return false
        button.clicked()
        return true
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            headerImplicitWidth,
                            footerImplicitWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (headerImplicitHeight > 0 ? headerImplicitHeight + spacing : 0)
                             + (footerImplicitHeight > 0 ? footerImplicitHeight + spacing : 0))

    // No background: the window's colour shows through.
    background: null

    focus: true
    onDefaultButtonChanged: {
        if (defaultButton && !holdsFocusedControl())
            defaultButton.focus = true
    }

    // A focused control that goes away (its button is no longer offered) leaves the focus on the
    // page itself: it goes on to the main action.
    function refocus() {
        if (defaultButton && defaultButton.visible && defaultButton.enabled && Window.activeFocusItem === control)
            defaultButton.forceActiveFocus()
    }

    Connections {
        target: control.Window.window
        ignoreUnknownSignals: true
        function onActiveFocusItemChanged() {
            if (control.Window.activeFocusItem === control)
                Qt.callLater(control.refocus)
        }
    }

    Keys.onReturnPressed: event.accepted = pressIfShown(defaultButton)
    Keys.onEnterPressed: event.accepted = pressIfShown(defaultButton)
    Keys.onEscapePressed: event.accepted = pressIfShown(backButton)
}
