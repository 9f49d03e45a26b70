import QtQuick 2.12
import Kestrova.Accessibility 1.0
import Kestrova.Theme 1.0
import "../controls"

// A device to choose on the welcome page: its picture while enabled, a faint one and a label while
// not, on a rounded panel that lights up under the pointer. Its accessible name says what is plugged
// in ("Receiver, firmware 1.40, update 1.41 available").
KesButton {
    id: control

    property url enabledImage
    property url disabledImage
    property string disabledText
    // What pressing the tile does, for screen readers.
    property string actionDescription

    hoverEnabled: true
    // The panel alone gives the size: the headset's picture is as tall as the panel, and padding
    // around it would make its tile bigger than the receiver's.
    topPadding: 0
    bottomPadding: 0
    leftPadding: 0
    rightPadding: 0

    // Qt Quick 5 tells screen readers nothing of a disabled item: this interface reads a tile
    // without its device as an unavailable button ("Receiver, not connected").
    ControlAccessibility {}
    Accessible.role: Accessible.Button
    Accessible.description: enabled ? actionDescription
                                    : qsTr("Unavailable until the device is plugged in.")

    contentItem: Item {
        implicitWidth: picture.implicitWidth
        implicitHeight: picture.implicitHeight

        Image {
            id: picture
            objectName: "picture"
            anchors.centerIn: parent
            fillMode: Image.Pad
            source: control.enabled ? control.enabledImage : control.disabledImage
        }
    }

    background: Rectangle {
        implicitWidth: 180
        implicitHeight: 180
        radius: 28
        color: control.enabled && control.hovered ? "white" : "black"
        // Without its device the panel is a little darker: its label, over the faint picture, keeps
        // a contrast of 4.5 : 1.
        opacity: control.enabled && control.hovered ? 0.9 : control.enabled ? 0.06 : 0.12
    }

    KesLabel {
        objectName: "disabledLabel"
        anchors.centerIn: control.background
        width: Math.min(implicitWidth, control.width - 2 * Theme.layoutMargins)
        visible: !control.enabled
        text: control.disabledText
        font.family: Theme.fontFamilyTitle
        color: Theme.fontColorEnabled
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        Accessible.ignored: true
    }
}
