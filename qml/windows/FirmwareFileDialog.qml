import QtQuick 2.12
import Qt.labs.platform 1.1

// Picks a firmware image with the system's own file dialog.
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
        folder = StandardPaths.writableLocation(StandardPaths.HomeLocation)
        open()
    }

    title: qsTr("Please choose a file")
    nameFilters: [qsTr("DFU files (*.dfu)")]
    fileMode: FileDialog.OpenFile
    folder: StandardPaths.writableLocation(StandardPaths.HomeLocation)

    onAccepted: {
        var path = localPath(file)
        if (path.length > 0)
            dialog.fileChosen(path)
    }
}
