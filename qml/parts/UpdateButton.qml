import QtQuick 2.12
import "../controls"

// UPDATE: the built-in image on a plain click (an empty path), a file of the user's choice with Alt
// where the click arrives with it (window managers mostly take Alt+click for moving windows).
KesButton {
    id: control

    signal updateRequested(string path)

    text: qsTr("UPDATE")
    highlighted: true
    Accessible.description: qsTr("Installs the new firmware.")

    // The file dialog, for the page's link "Install from a file…" (and Alt+UPDATE, where the window
    // manager lets Alt+click through).
    function chooseFile() {
        fileDialog.openAtHome()
    }

    onClicked: {
        if (App.getKeyboardModifiers() & Qt.AltModifier)
            fileDialog.openAtHome()
        else
            control.updateRequested("")
    }

    FirmwareFileDialog {
        id: fileDialog
        objectName: "fileDialog"
        onFileChosen: control.updateRequested(path)
    }
}
