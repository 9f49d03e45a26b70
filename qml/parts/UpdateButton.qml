import QtQuick 2.12
import "../controls"

// UPDATE: the built-in image on a plain click (an empty path), a file of the user's choice with Alt
// where the click arrives with it (window managers mostly take Alt+click for moving windows).
KesButton {
    id: control

    signal updateRequested(string path)

    // The file dialog, made at the first request for a file: until then its modules stay unloaded.
    property QtObject fileDialog: null

    text: qsTr("UPDATE")
    highlighted: true
    Accessible.description: qsTr("Installs the new firmware.")

    // The file dialog, made when first asked for.
    function dialog() {
        if (!fileDialog) {
            var component = Qt.createComponent("FirmwareFileDialog.qml")
            fileDialog = component.createObject(control, { objectName: "fileDialog" })
            if (!fileDialog) {
                console.warn("the file dialog could not be made:", component.errorString())
                return null
            }
            fileDialog.fileChosen.connect(control.updateRequested)
        }
        return fileDialog
    }

    // The file dialog, for the page's link "Install from a file…" (and Alt+UPDATE, where the window
    // manager lets Alt+click through).
    function chooseFile() {
        var shown = dialog()
        if (shown)
            shown.openAtHome()
    }

    onClicked: {
        if (App.getKeyboardModifiers() & Qt.AltModifier)
            chooseFile()
        else
            control.updateRequested("")
    }
}
