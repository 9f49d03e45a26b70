import QtQuick 2.12
import Qt.labs.platform 1.1
import "FileUrls.js" as FileUrls

// Picks a firmware image with the system's own file dialog. It takes the place of
// parts/FirmwareFileDialog.qml in the Windows build, where QtQuick.Dialogs 1.3 is not available.
FileDialog {
    id: dialog

    signal fileChosen(string path)

    // The local path of a file URL, decoded (FileUrls.js); empty for anything else.
    function localPath(url) {
        return FileUrls.localPath(url)
    }

    // In the folder of the file picked last in this run, else Downloads, else the home folder.
    function openAtHome() {
        folder = FileUrls.startFolder(App.downloadsFolder, StandardPaths.writableLocation(StandardPaths.HomeLocation))
        open()
    }

    title: qsTr("Please choose a file")
    nameFilters: [qsTr("DFU files (*.dfu)")]
    fileMode: FileDialog.OpenFile
    folder: StandardPaths.writableLocation(StandardPaths.HomeLocation)

    onAccepted: {
        var path = localPath(file)
        if (path.length > 0) {
            FileUrls.rememberFolderOf(path)
            dialog.fileChosen(path)
        }
    }
}
