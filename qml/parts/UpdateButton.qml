import QtQuick 2.12
import "../controls"

// UPDATE: the built-in image on a plain click (an empty path), a file of the user's choice with Alt.
KesButton {
    id: control

    signal updateRequested(string path)

    text: qsTr("UPDATE")
    highlighted: true
    Accessible.description: qsTr("Installs the new firmware. Hold Alt to choose a firmware file instead.")

    // The file dialog of Alt+UPDATE, for the page's other ways in.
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
