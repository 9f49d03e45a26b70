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

    // In the folder of the file picked last in this run, else Downloads, else the home folder.
    function openAtHome() {
        folder = FileUrls.startFolder(App.downloadsFolder, shortcuts.home)
        open()
        namer.start()
        fitter.again()
    }

    onFolderChanged: if (visible) fitter.again()

    // Qt's own dialog makes its buttons when it first shows: they are named once they are there.
    property Timer namer: Timer {
        interval: 50
        repeat: true
        property int tries: 0
        onTriggered: {
            if ((App.nameFileDialogButtons && App.nameFileDialogButtons() > 0) || ++tries > 40) {
                stop()
                tries = 0
            }
        }
    }

    // Its list of files is filled as the folder is read: its names are fitted a while after it opens
    // or changes folder.
    property Timer fitter: Timer {
        interval: 100
        repeat: true
        property int tries: 0
        onTriggered: {
            if (App.fitFileDialogNames && ++tries <= 20) {
                App.fitFileDialogNames()
            } else {
                stop()
            }
        }
        function again() {
            tries = 0
            restart()
        }
    }

    title: qsTr("Please choose a file")
    nameFilters: [qsTr("DFU files (*.dfu)")]
    selectExisting: true
    selectMultiple: false
    folder: shortcuts.home
    // Wide enough that a file name of 60 characters shows whole in its list.
    width: 900
    height: 520

    onAccepted: {
        var path = localPath(fileUrl)
        if (path.length > 0) {
            FileUrls.rememberFolderOf(path)
            dialog.fileChosen(path)
        }
    }
}
