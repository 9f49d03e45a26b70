import QtQuick 2.12
import QtQuick.Dialogs 1.3
import "FileUrls.js" as FileUrls

// Picks a firmware image. Without the desktop's own dialog this is a window of its own, so it gets a
// size: it would otherwise open at 1 x 1 where no window manager places it.
FileDialog {
    id: dialog

    signal fileChosen(string path)

    // The local path of a file URL, decoded (FileUrls.js); empty for anything else.
    function localPath(url) {
        return FileUrls.localPath(url)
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
