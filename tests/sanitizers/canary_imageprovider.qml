import QtQuick 2.15

Image {
    width: 16
    height: 16
    source: "image://forgetful/picture"
}
