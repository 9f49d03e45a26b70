import QtQuick 2.12
import QtQuick.Templates 2.12 as T
import Kestrova.Theme 1.0
import Kestrova.UIMediator.Enums 1.0
import "controls"

T.ApplicationWindow {
    id: window

    visible: true
    width: 540
    height: 440
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    flags: Qt.Window | Qt.CustomizeWindowHint | Qt.WindowCloseButtonHint | Qt.WindowMinimizeButtonHint
           | Qt.WindowSystemMenuHint | Qt.WindowTitleHint | Qt.MSWindowsFixedSizeDialogHint
    color: Theme.colorPurple
    title: Qt.platform.os === "windows"
           ? "%1 %2".arg(Qt.application.name).arg(Qt.application.version)
           : Qt.application.name

    // Set by the first key press: from then on the focused control shows its focus ring.
    property bool keyboardCues: false

    footer: KesLabel {
        horizontalAlignment: Text.AlignHCenter
        text: Qt.platform.os === "osx" ? Qt.application.version : ""
    }

    QtObject {
        id: d

        readonly property QtObject mediator: App.firmwareUpdateMediator
        readonly property QtObject appExtension: App.appExtension

        // The mediator's questions of the 200 ms ticks, each looked up once: Qt 5 makes a new
        // function object at every lookup of a C++ object's method, so an idle window left several
        // a tick to the script engine's collector and its memory rose for minutes between
        // collections.
        readonly property var count: mediator.count
        readonly property var isDFU: mediator.isDFU
        readonly property var getVersionString: mediator.getVersionString
        readonly property var getAvailableVersionString: mediator.getAvailableVersionString
        readonly property var getDeviceAccess: mediator.getDeviceAccess
        readonly property var getInterruptedUpdate: mediator.getInterruptedUpdate

        // The pages, each a file of its own, loaded and created when first shown (views/: each
        // page with what the window does for it).
        readonly property string welcomePage: Qt.resolvedUrl("views/WelcomeView.qml")
        readonly property string receiverPage: Qt.resolvedUrl("views/ReceiverView.qml")
        readonly property string headsetPage: Qt.resolvedUrl("views/HeadsetView.qml")
        readonly property string multiDevicePage: Qt.resolvedUrl("views/MultiDeviceView.qml")
        readonly property string repairPage: Qt.resolvedUrl("views/RepairView.qml")
        readonly property string noDeviceRepairPage: Qt.resolvedUrl("views/NoDeviceRepairView.qml")
        readonly property string progressPage: Qt.resolvedUrl("views/ProgressView.qml")
        readonly property string installFilePage: Qt.resolvedUrl("views/InstallFileView.qml")
        readonly property string finalPage: Qt.resolvedUrl("views/FinalView.qml")
        readonly property string errorPage: Qt.resolvedUrl("views/ErrorView.qml")

        function show(page, properties) {
            pages.show(page, properties)
        }

        // The pages a click on the shown one most likely opens next, built ahead: from the welcome
        // page each device's own page (where one device of the type is plugged in), from the others
        // the welcome page, and from those that start an operation its progress.
        function likelyNext(page) {
            if (page === receiverPage || page === headsetPage || page === repairPage)
                return [welcomePage, progressPage]
            if (page !== welcomePage)
                return [welcomePage]
            var next = []
            if (d.count(UIFirmwareUpdateMediator.TessolinReceiver) === 1)
                next.push(receiverPage)
            if (d.count(UIFirmwareUpdateMediator.TessolinHeadset, true) === 1)
                next.push(headsetPage)
            return next
        }

        // The page on the stack.
        property string shownPage

        // A dropped file that cannot be taken: the error page says why, TRY AGAIN goes back.
        function showFileRefused(deviceType, cause) {
            show(errorPage, { deviceType: deviceType, cause: cause, retryOffered: true })
        }

        // From a device's page: the welcome page with that device's tile focused.
        function showWelcome(deviceType) {
            show(welcomePage, deviceType === undefined ? {} : { focusedDevice: deviceType })
        }

        // Shows the page for the one device of the type, or the page that says why there is none.
        // Without a page it only guards: true when exactly one device is present.
        function tryContinue(deviceType, page) {
            var count = d.count(deviceType)
            if (count === 0) {
                show(welcomePage)
                return false
            }
            if (count > 1) {
                show(multiDevicePage, { deviceType: deviceType })
                return false
            }
            if (page)
                show(page)
            return true
        }

        // The final page only for a device that really runs the offered version; a device that
        // cannot be talked to stays on its page, which says so. A file refused before anything
        // was sent shows the error page with the cause.
        function startUpdate(deviceType, path) {
            if (!tryContinue(deviceType))
                return
            if (path.length > 0) {
                // A file of the user's choice: first what it is and what it would do.
                show(installFilePage, {
                    deviceType: deviceType,
                    path: path,
                    facts: mediator.describeFirmwareFile(deviceType, path)
                })
            } else if (mediator.canUpdate(deviceType, true)) {
                if (!mediator.update(deviceType, path) && mediator.failureCause.length > 0)
                    show(errorPage, { deviceType: deviceType, cause: mediator.failureCause, retryOffered: true })
            } else if (mediator.isUpToDate(deviceType, true)) {
                show(finalPage, {
                    ending: "up-to-date",
                    deviceType: deviceType,
                    version: mediator.getVersionString(deviceType, true)
                })
            }
        }

        // The serial number of the device picked among several, while its update runs: the final
        // page shows the version of that one.
        property string pickedSerial

        // A tile of the several-devices page: the built-in image, to that device alone (found
        // again by its serial number after each switch of mode).
        function startPickedUpdate(deviceType, serial) {
            d.pickedSerial = serial
            if (!mediator.update(deviceType, "", serial)) {
                d.pickedSerial = ""
                if (mediator.failureCause.length > 0)
                    show(errorPage, { deviceType: deviceType, cause: mediator.failureCause, retryOffered: true })
            }
        }

        function versionAfterUpdate(deviceType) {
            var serial = d.pickedSerial
            d.pickedSerial = ""
            if (!serial)
                return mediator.getVersionString(deviceType)
            var devices = mediator.getDevices(deviceType)
            for (var i = 0; i < devices.length; ++i) {
                if (devices[i].serial === serial)
                    return devices[i].version
            }
            return ""
        }

        // INSTALL on the confirmation page: the file is checked once more before the switch.
        function installFile(deviceType, path) {
            if (!tryContinue(deviceType))
                return
            if (!mediator.update(deviceType, path) && mediator.failureCause.length > 0)
                show(errorPage, { deviceType: deviceType, cause: mediator.failureCause, retryOffered: true })
        }

        function showDevicePage(deviceType) {
            if (deviceType === UIFirmwareUpdateMediator.TessolinReceiver)
                tryContinue(deviceType, receiverPage)
            else if (deviceType === UIFirmwareUpdateMediator.TessolinHeadset)
                tryContinue(deviceType, headsetPage)
        }

        function startRepair() {
            if (tryContinue(UIFirmwareUpdateMediator.TessolinReceiver))
                mediator.repair()
        }

        // The close button and system sleep are off while an operation runs.
        function setOperationRunning(running) {
            appExtension.setCloseButtonEnabled(window, !running)
            appExtension.setSystemSleepEnabled(!running)
        }

        // "update" or "repair" while one runs (and after it, until the next).
        property string operation

        function operationStarted(deviceType, operation) {
            d.operation = operation
            setOperationRunning(true)
            // At once: the page follows the operation from its start.
            pages.show(progressPage, {
                deviceType: deviceType,
                status: UIFirmwareUpdateMediator.Started,
                operation: operation
            }, true)
        }

        function operationEnded(page, properties) {
            setOperationRunning(false)
            refusedCloseNote.visible = false
            show(page, properties)
        }
    }

    // How long the note on a refused close stays; tests shorten it.
    property int refusedCloseNoteMs: 4000

    onClosing: {
        close.accepted = !d.mediator.isRunning()
        if (!close.accepted)
            refusedCloseNote.show()
    }
    Component.onCompleted: {
        d.appExtension.decorateWindow(window)
        pages.showNow(d.welcomePage)
    }

    Connections {
        target: d.mediator

        // A device came or went: the welcome page's tiles lead to other pages now.
        function onDevicesChanged() {
            if (d.shownPage === d.welcomePage)
                pages.prepare(d.likelyNext(d.shownPage))
        }

        function onUpdateStatusChanged(status, deviceType) {
            switch (status) {
            case UIFirmwareUpdateMediator.Started:
                d.operationStarted(deviceType, "update")
                break
            case UIFirmwareUpdateMediator.Finished:
                d.operationEnded(d.finalPage, {
                    ending: "updated",
                    deviceType: deviceType,
                    version: d.versionAfterUpdate(deviceType)
                })
                break
            case UIFirmwareUpdateMediator.Timeout:
            case UIFirmwareUpdateMediator.Failed:
            case UIFirmwareUpdateMediator.IOError:
            case UIFirmwareUpdateMediator.Canceled:
                d.pickedSerial = ""
                d.operationEnded(d.errorPage, { deviceType: deviceType, cause: d.mediator.failureCause,
                                                retryOffered: true })
                break
            }
        }

        function onRepairStatusChanged(status, deviceType) {
            switch (status) {
            case UIFirmwareUpdateMediator.Started:
                d.operationStarted(deviceType, "repair")
                break
            case UIFirmwareUpdateMediator.Finished:
                d.operationEnded(d.finalPage, { ending: "repaired", deviceType: deviceType })
                break
            case UIFirmwareUpdateMediator.Failed:
                d.operationEnded(d.noDeviceRepairPage)
                break
            case UIFirmwareUpdateMediator.IOError:
            case UIFirmwareUpdateMediator.Canceled:
                d.operationEnded(d.errorPage, { deviceType: deviceType, cause: d.mediator.failureCause,
                                                afterRepair: true })
                break
            }
        }
    }

    KesStackView {
        id: stack
        objectName: "stack"
        anchors.fill: parent
        focus: true
    }

    PageBuilder {
        id: pages
        objectName: "pageBuilder"
        anchors.fill: stack
        stack: stack
        baseProperties: ({ controller: d })
        onShown: {
            d.shownPage = url
            prepare(d.likelyNext(url))
        }
    }

    // Asked to close by another Pellora (pellora --close, an installer) while an operation runs:
    // the operation is stopped safely first, and the program quits once it has ended.
    KesLabel {
        objectName: "closingNote"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40
        width: Math.min(implicitWidth, parent.width - 40)
        visible: App.closing === true
        font.pixelSize: Theme.fontSizeRegular
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: d.operation === "repair"
              ? qsTr("Pellora was asked to close: stopping the re-pair safely…")
              : qsTr("Pellora was asked to close: stopping the update safely…")
    }

    // Why the window stays open when asked to close during an operation, for a few seconds.
    KesLabel {
        id: refusedCloseNote
        objectName: "refusedCloseNote"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40
        visible: false
        opacity: App.closing === true ? 0 : 1
        font.pixelSize: Theme.fontSizeRegular
        horizontalAlignment: Text.AlignHCenter
        text: d.operation === "repair"
              ? qsTr("Pellora can’t close until the re-pair is finished.")
              : qsTr("Pellora can’t close until the update is finished.")

        function show() {
            visible = true
            hideTimer.restart()
        }

        Timer {
            id: hideTimer
            interval: window.refusedCloseNoteMs
            onTriggered: refusedCloseNote.visible = false
        }
    }
}
