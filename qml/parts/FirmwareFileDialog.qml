import QtQuick 2.12
import QtQuick.Dialogs 1.3

// Picks a firmware image. Without the desktop's own dialog this is a window of its own, so it gets a
// size: it would otherwise open at 1 x 1 where no window manager places it.
FileDialog {
    id: dialog

    signal fileChosen(string path)

    // The local path of a file URL, decoded. A drive letter after the third slash stays first
    // (file:///C:/fw/x.dfu is C:/fw/x.dfu); a host name gives a network path. Anything that is not a
    // file URL gives an empty text.
    function localPath(url) {
        var text = url.toString()
        var scheme = "file://"
        if (text.substring(0, scheme.length).toLowerCase() !== scheme)
            return ""
        var path
        try {
            path = decodeURIComponent(text.substring(scheme.length))
        } catch (e) {
            return ""
        }
        if (/^\/[A-Za-z]:\//.test(path))
            return path.substring(1)
        if (path.charAt(0) !== "/")
            return "//" + path
        return path
    }

    function openAtHome() {
        folder = shortcuts.home
        open()
    }

    title: qsTr("Please choose a file")
    nameFilters: [qsTr("DFU files (*.dfu)")]
    selectExisting: true
    selectMultiple: false
    folder: shortcuts.home
    width: 640
    height: 480

    onAccepted: {
        var path = localPath(fileUrl)
        if (path.length > 0)
            dialog.fileChosen(path)
    }
}
