import QtQuick 2.12
import "FileUrls.js" as FileUrls

// A .dfu file dropped onto a device page does what picking it does. A .dfu file that cannot be
// taken (on another computer, or with a name that would be cut short) is refused with a reason,
// not silently.
DropArea {
    id: area

    signal fileDropped(string path)
    signal fileRefused(string cause)

    function refusalText(refusal) {
        return refusal.kind === "remote"
                ? qsTr("This file is on another computer (%1). Pellora installs files on this computer only: copy it here first.").arg(refusal.host)
                : qsTr("This file’s name can’t be used. Rename the file, then try again.")
    }

    onEntered: drag.accepted = drag.hasUrls && drag.urls.length === 1
               && (FileUrls.isFirmwareFile(drag.urls[0]) || FileUrls.refusal(drag.urls[0]) !== null)
    onDropped: {
        if (!drop.hasUrls || drop.urls.length !== 1)
            return
        var url = drop.urls[0]
        if (FileUrls.isFirmwareFile(url)) {
            drop.accept()
            area.fileDropped(FileUrls.localPath(url))
            return
        }
        var refusal = FileUrls.refusal(url)
        if (refusal !== null) {
            drop.accept()
            area.fileRefused(refusalText(refusal))
        }
    }
}
