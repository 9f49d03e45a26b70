.import Kestrova.UIMediator.Enums 1.0 as Enums

// Every page in the states it is seen in, as rows of a Qt Quick Test table: the page's file name
// under qrc:/pages/ and the properties it is given.
function all() {
    var S = Enums.UIFirmwareUpdateMediator
    var receiver = S.TessolinReceiver
    var headset = S.TessolinHeadset
    var devices = [{ serial: "RX-20240117-0001", version: "1.40" }, { serial: "RX-20240117-0002", dfu: true }]
    return [
        { tag: "welcome, nothing", page: "WelcomePage", properties: { receiverButtonEnabled: false, headsetButtonEnabled: false } },
        { tag: "welcome, both", page: "WelcomePage", properties: { receiverButtonEnabled: true, headsetButtonEnabled: true } },
        { tag: "receiver, update", page: "ReceiverPage", properties: { version: "1.40", availableVersion: "1.41" } },
        { tag: "receiver, up to date", page: "ReceiverPage", properties: { version: "1.41", availableVersion: "1.41" } },
        { tag: "receiver, update mode", page: "ReceiverPage", properties: { dfu: true, availableVersion: "1.41" } },
        { tag: "receiver, interrupted update", page: "ReceiverPage",
          properties: { dfu: true, availableVersion: "1.41", interruptedVersion: "1.42" } },
        { tag: "headset, interrupted update", page: "HeadsetPage",
          properties: { dfu: true, availableVersion: "1.41", interruptedVersion: "1.41" } },
        { tag: "headset, update", page: "HeadsetPage", properties: { version: "1.40", availableVersion: "1.41" } },
        { tag: "headset, up to date", page: "HeadsetPage", properties: { version: "1.41", availableVersion: "1.41" } },
        { tag: "several receivers", page: "MultiDevicePage", properties: { deviceType: receiver, devices: devices } },
        { tag: "several headsets", page: "MultiDevicePage", properties: { deviceType: headset } },
        { tag: "progress, started", page: "ProgressPage", properties: { deviceType: receiver, status: S.Started } },
        { tag: "progress, updating", page: "ProgressPage",
          properties: { deviceType: headset, status: S.Updating, indeterminate: false, percents: 100 } },
        { tag: "progress, re-pairing", page: "ProgressPage", properties: { deviceType: receiver, status: S.Repairing } },
        { tag: "final, updated", page: "FinalPage", properties: { outcome: 1, deviceType: receiver, version: "1.41" } },
        { tag: "final, re-paired", page: "FinalPage", properties: { outcome: 3 } },
        { tag: "error", page: "ErrorPage", properties: { deviceType: headset } },
        { tag: "re-pair", page: "RepairPage", properties: {} },
        { tag: "receiver it cannot open", page: "ReceiverPage",
          properties: { access: S.NoAccess, availableVersion: "1.41" } },
        { tag: "install from a file", page: "InstallFilePage",
          properties: { facts: { usable: true, fileName: "Tessolin_Dongle_T1.42.0.dfu", target: "receiver",
                                 version: "1.42", deviceVersion: "1.40", change: "downgrade" } } },
        { tag: "install from a file, refused", page: "InstallFilePage",
          properties: { facts: { usable: false, fileName: "Tessolin_Headset_T1.42.0.dfu", target: "headset",
                                 version: "1.42", cause: "This file is not firmware for your receiver." } } },
        { tag: "error with its cause", page: "ErrorPage",
          properties: { cause: "The receiver was unplugged during the update.", retryOffered: true } },
        { tag: "re-pair failure", page: "NoDeviceRepairPage", properties: {} },
        { tag: "error after a re-pair", page: "ErrorPage", properties: { afterRepair: true } },
        { tag: "headset it cannot open", page: "HeadsetPage",
          properties: { access: S.NoAccess, availableVersion: "1.41" } },
        { tag: "receiver not answering", page: "ReceiverPage",
          properties: { access: S.NoAnswer, availableVersion: "1.41" } },
    ]
}
