import QtQuick 2.12
import QtQuick.Window 2.12
import QtQuick.Templates 2.12 as T
import Kestrova.Theme 1.0

T.Button {
    id: control

    // Shown while the button is down, whatever else holds: darker than the hovered look, so that a
    // press is seen on every button.
    readonly property color pressedBackgroundColor: Qt.darker(Theme.backgroundColorPressed, 1.15)
    // The keyboard focus is drawn once the keyboard is in use: focus moved with Tab, or any key
    // pressed in a window that keeps `keyboardCues` (the main window does).
    readonly property bool focusRingShown: activeFocus && (visualFocus || keyboardCues || keyUsedHere)
    readonly property bool keyboardCues: Window.window !== null && Window.window.keyboardCues === true
    // A key pressed while this button has the focus (Tab on a page with one button keeps it here).
    property bool keyUsedHere: false

    // One rule for text, background and border: each caller passes the colours of its column.
    function stateColor(disabled, normal, hovered, pressed) {
        if (!enabled)
            return disabled
        if (control.down)
            return pressed
        return control.hovered || control.highlighted ? hovered : normal
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: Theme.controlPadding
    // Room at the pill's round ends, so that a long text (a translation) never touches them.
    leftPadding: 4 * Theme.controlPadding
    rightPadding: 4 * Theme.controlPadding
    spacing: Theme.layoutSpacing
    hoverEnabled: false
    focusPolicy: Qt.StrongFocus

    font.family: Theme.fontFamilyTitle
    font.pixelSize: Theme.fontSizeLarge
    font.bold: true

    Accessible.name: text

    // Space presses the button (the template's own); Enter does the same.
    Keys.onPressed: {
        keyUsedHere = true
        if (Window.window && Window.window.keyboardCues === false)
            Window.window.keyboardCues = true
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && !event.isAutoRepeat) {
            control.down = true
            event.accepted = true
        } else {
            event.accepted = false
        }
    }
    Keys.onReleased: {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && !event.isAutoRepeat
                && control.down === true && !control.pressed) {
            control.down = undefined
            event.accepted = true
            control.clicked()
        } else {
            event.accepted = false
        }
    }
    onActiveFocusChanged: {
        if (activeFocus)
            return
        keyUsedHere = false
        if (!pressed)
            control.down = undefined
    }
    // A hidden button keeps the focus in Qt Quick: give it back to the page, which passes it on to
    // its main action.
    onVisibleChanged: {
        if (!visible && activeFocus)
            focus = false
    }

    contentItem: KesLabel {
        text: control.text
        font: control.font
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: control.stateColor(Qt.darker(Theme.colorPurple, 1.25), Theme.fontColorEnabled,
                                  Theme.fontColorHovered, Theme.fontColorPressed)
        Accessible.ignored: true
    }

    background: Rectangle {
        implicitWidth: 160
        implicitHeight: Theme.controlHeight
        radius: height / 2
        border.width: Theme.borderWidth
        visible: !control.flat || control.down || control.checked || control.highlighted
        color: control.stateColor(Theme.backgroundColorDisabled, Theme.backgroundColorEnabled,
                                  Theme.backgroundColorHovered, control.pressedBackgroundColor)
        border.color: control.stateColor(Theme.borderColorDisabled, Theme.borderColorEnabled,
                                         Theme.borderColorHovered, control.pressedBackgroundColor)
    }

    // The focus ring: outside the button with a gap, so it shows on the window's purple and around a
    // white button alike; rounded like the button's background.
    Rectangle {
        objectName: "focusRing"
        readonly property real gap: 2 + Theme.borderWidth
        x: -gap
        y: -gap
        width: control.width + 2 * gap
        height: control.height + 2 * gap
        radius: (control.background && control.background.radius !== undefined
                 ? control.background.radius : Math.min(control.width, control.height) / 2) + gap
        color: "transparent"
        border.width: Theme.borderWidth
        border.color: Theme.borderColorEnabled
        visible: control.focusRingShown
    }
}
