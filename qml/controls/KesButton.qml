import QtQuick 2.12
import QtQuick.Templates 2.12 as T
import Kestrova.Theme 1.0

T.Button {
    id: control

    // One rule for text, background and border: each caller passes the colours of its column.
    function stateColor(disabled, normal, hovered, pressed) {
        if (!enabled)
            return disabled
        if (!(control.hovered || control.highlighted))
            return normal
        return control.down ? pressed : hovered
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: Theme.controlPadding
    spacing: Theme.layoutSpacing
    hoverEnabled: false

    font.family: Theme.fontFamilyTitle
    font.pixelSize: Theme.fontSizeLarge
    font.bold: true

    contentItem: KesLabel {
        text: control.text
        font: control.font
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: control.stateColor(Qt.darker(Theme.colorPurple, 1.25), Theme.fontColorEnabled,
                                  Theme.fontColorHovered, Theme.fontColorPressed)
    }

    background: Rectangle {
        implicitWidth: 160
        implicitHeight: Theme.controlHeight
        radius: height / 2
        border.width: Theme.borderWidth
        visible: !control.flat || control.down || control.checked || control.highlighted
        color: control.stateColor(Theme.backgroundColorDisabled, Theme.backgroundColorEnabled,
                                  Theme.backgroundColorHovered, Theme.backgroundColorPressed)
        border.color: control.stateColor(Theme.borderColorDisabled, Theme.borderColorEnabled,
                                         Theme.borderColorHovered, Theme.borderColorPressed)
    }
}
