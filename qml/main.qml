import QtQuick 2.12
import QtQuick.Templates 2.12 as T
import QtQuick.Layouts 1.12
import Kestrova.Theme 1.0
import Kestrova.UIMediator.Enums 1.0
import "pages"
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

        function show(component, properties) {
            stack.replace(component, properties || {}, T.StackView.Immediate)
        }

        // From a device's page: the welcome page with that device's tile focused.
        function showWelcome(deviceType) {
            show(welcomePage, deviceType === undefined ? {} : { focusedDevice: deviceType })
        }

        // Shows the page for the one device of the type, or the page that says why there is none.
        // Without a component it only guards: true when exactly one device is present.
        function tryContinue(deviceType, pageComponent) {
            var count = d.count(deviceType)
            if (count === 0) {
                show(welcomePage)
                return false
            }
            if (count > 1) {
                show(multiDevicePage, { deviceType: deviceType })
                return false
            }
            if (pageComponent)
                show(pageComponent)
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
                    outcome: FinalPage.UpToDate,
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

        property int operationType: ProgressPage.Unknown

        function operationStarted(deviceType, operationType) {
            d.operationType = operationType
            setOperationRunning(true)
            show(progressPage, {
                deviceType: deviceType,
                status: UIFirmwareUpdateMediator.Started,
                type: operationType
            })
        }

        function operationEnded(component, properties) {
            setOperationRunning(false)
            refusedCloseNote.visible = false
            show(component, properties)
        }
    }

    // How long the note on a refused close stays; tests shorten it.
    property int refusedCloseNoteMs: 4000

    onClosing: {
        close.accepted = !d.mediator.isRunning()
        if (!close.accepted)
            refusedCloseNote.show()
    }
    Component.onCompleted: d.appExtension.decorateWindow(window)

    Connections {
        target: d.mediator

        function onUpdateStatusChanged(status, deviceType) {
            switch (status) {
            case UIFirmwareUpdateMediator.Started:
                d.operationStarted(deviceType, ProgressPage.Update)
                break
            case UIFirmwareUpdateMediator.Finished:
                d.operationEnded(finalPage, {
                    outcome: FinalPage.Updated,
                    deviceType: deviceType,
                    version: d.versionAfterUpdate(deviceType)
                })
                break
            case UIFirmwareUpdateMediator.Timeout:
            case UIFirmwareUpdateMediator.Failed:
            case UIFirmwareUpdateMediator.IOError:
            case UIFirmwareUpdateMediator.Canceled:
                d.pickedSerial = ""
                d.operationEnded(errorPage, { deviceType: deviceType, cause: d.mediator.failureCause,
                                              retryOffered: true })
                break
            }
        }

        function onRepairStatusChanged(status, deviceType) {
            switch (status) {
            case UIFirmwareUpdateMediator.Started:
                d.operationStarted(deviceType, ProgressPage.Repair)
                break
            case UIFirmwareUpdateMediator.Finished:
                d.operationEnded(finalPage, { outcome: FinalPage.Repaired, deviceType: deviceType })
                break
            case UIFirmwareUpdateMediator.Failed:
                d.operationEnded(noDeviceRepairPage)
                break
            case UIFirmwareUpdateMediator.IOError:
            case UIFirmwareUpdateMediator.Canceled:
                d.operationEnded(errorPage, { deviceType: deviceType, cause: d.mediator.failureCause,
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
        initialItem: welcomePage
    }

    // Why the window stays open when asked to close during an operation, for a few seconds.
    KesLabel {
        id: refusedCloseNote
        objectName: "refusedCloseNote"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40
        visible: false
        font.pixelSize: Theme.fontSizeRegular
        horizontalAlignment: Text.AlignHCenter
        text: d.operationType === ProgressPage.Repair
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

    Component {
        id: welcomePage

        WelcomePage {
            id: page
            objectName: "welcomePage"

            // Filled when shown and again whenever the mediator tells of a change: a device came
            // or went, or a version was read (for the tiles' accessible names).
            function refresh() {
                var receiverCount = d.count(UIFirmwareUpdateMediator.TessolinReceiver)
                var headsetCount = d.count(UIFirmwareUpdateMediator.TessolinHeadset, true)
                receiverButtonEnabled = receiverCount !== 0
                headsetButtonEnabled = headsetCount !== 0
                receiverState = deviceState(UIFirmwareUpdateMediator.TessolinReceiver, receiverCount)
                headsetState = deviceState(UIFirmwareUpdateMediator.TessolinHeadset, headsetCount)
            }

            function deviceState(deviceType, count) {
                var dfu = count === 1 && d.isDFU(deviceType, true)
                // A version is read in the background after the device shows; until it is in, the
                // text is empty and versionsChanged brings it.
                var version = count === 1 && !dfu ? d.getVersionString(deviceType, true) : ""
                var availableVersion = d.getAvailableVersionString(deviceType)
                return {
                    read: true,
                    count: count,
                    dfu: dfu,
                    version: version,
                    availableVersion: availableVersion,
                    newerAvailable: d.mediator.isNewerVersion(availableVersion, version)
                }
            }

            Component.onCompleted: refresh()
            onReceiverClicked: d.tryContinue(UIFirmwareUpdateMediator.TessolinReceiver, receiverPage)
            onHeadsetClicked: d.tryContinue(UIFirmwareUpdateMediator.TessolinHeadset, headsetPage)

            Connections {
                target: d.mediator
                function onDevicesChanged() { page.refresh() }
                function onVersionsChanged() { page.refresh() }
            }
        }
    }

    Component {
        id: receiverPage

        ReceiverPage {
            id: page
            objectName: "receiverPage"

            readonly property int deviceType: UIFirmwareUpdateMediator.TessolinReceiver

            onRepairClicked: d.tryContinue(deviceType, repairPage)

            DevicePageDriver { page: page; deviceType: page.deviceType; window: d }
        }
    }

    Component {
        id: headsetPage

        HeadsetPage {
            id: page
            objectName: "headsetPage"

            readonly property int deviceType: UIFirmwareUpdateMediator.TessolinHeadset

            DevicePageDriver { page: page; deviceType: page.deviceType; window: d }
        }
    }

    Component {
        id: multiDevicePage

        MultiDevicePage {
            id: page
            objectName: "multiDevicePage"

            function devicePage() {
                if (deviceType === UIFirmwareUpdateMediator.TessolinReceiver)
                    return receiverPage
                if (deviceType === UIFirmwareUpdateMediator.TessolinHeadset)
                    return headsetPage
                return null
            }

            // Lists the devices as they change; once only one is left, moves on to its page by
            // itself a moment later, as it always has (TRY AGAIN does it at once).
            function refresh() {
                if (d.count(deviceType) <= 1 && devicePage())
                    moveOn.restart()
                else
                    devices = d.mediator.getDevices(deviceType, true)
            }

            availableVersion: d.getAvailableVersionString(deviceType)
            isNewerVersion: d.mediator.isNewerVersion
            // From the enumeration that brought the page; it moves on only after a change.
            Component.onCompleted: devices = d.mediator.getDevices(deviceType, true)
            onBackClicked: d.show(welcomePage)
            onTryAgainClicked: d.showDevicePage(deviceType)
            onDeviceClicked: d.startPickedUpdate(deviceType, serial)

            Connections {
                target: d.mediator
                function onDevicesChanged() { page.refresh() }
                function onVersionsChanged() { page.refresh() }
            }

            Timer {
                id: moveOn
                interval: 200
                onTriggered: d.tryContinue(page.deviceType, page.devicePage())
            }
        }
    }

    Component {
        id: repairPage

        RepairPage {
            objectName: "repairPage"
            onBackClicked: d.show(receiverPage)
            onNextClicked: d.startRepair()
        }
    }

    Component {
        id: noDeviceRepairPage

        NoDeviceRepairPage {
            objectName: "noDeviceRepairPage"
            onBackClicked: d.show(repairPage)
            onTryAgainClicked: d.startRepair()
        }
    }

    Component {
        id: progressPage

        ProgressPage {
            id: page
            objectName: "progressPage"

            Connections {
                target: d.mediator

                function onUpdateStatusChanged(status, deviceType) {
                    page.status = status
                }
                function onRepairStatusChanged(status, deviceType) {
                    page.status = status
                }
                function onUpdateProgressChanged(percents, deviceType) {
                    page.indeterminate = false
                    page.percents = percents
                }
            }
        }
    }

    Component {
        id: installFilePage

        InstallFilePage {
            objectName: "installFilePage"
            onInstallClicked: d.installFile(deviceType, path)
            onCancelClicked: d.showDevicePage(deviceType)
            onBackClicked: d.showDevicePage(deviceType)
        }
    }

    Component {
        id: finalPage

        FinalPage {
            id: shownFinalPage
            objectName: "finalPage"
            onDoneClicked: d.show(welcomePage)

            // The version is read again in the background once the device is back: the page takes
            // it when the mediator tells that it came in (or that the device came back).
            function takeVersion() {
                if (outcome === FinalPage.Updated && version.length === 0)
                    version = d.mediator.getVersionString(deviceType)
            }

            Component.onCompleted: takeVersion()

            Connections {
                target: d.mediator
                function onDevicesChanged() { shownFinalPage.takeVersion() }
                function onVersionsChanged() { shownFinalPage.takeVersion() }
            }
        }
    }

    Component {
        id: errorPage

        ErrorPage {
            objectName: "errorPage"
            onDoneClicked: d.show(welcomePage)
            onTryAgainClicked: d.showDevicePage(deviceType)
        }
    }
}
