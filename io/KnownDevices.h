#pragma once

#include "PelloraSettings.h"
#include "io/IoDeviceId.h"

#include <QHash>
#include <QtGlobal>

// The vendor ID that the headset and the receiver carry in both modes.
inline constexpr quint16 kDeviceVendorId = Settings::kVendorId;

// A build may declare one more device family, for its tests, in a header of its own that the
// setting PELLORA_EXTRA_FAMILY names. That header defines the lines that join the enumerations and
// the tables below: PELLORA_EXTRA_KINDS, PELLORA_EXTRA_FAMILY_IDS, PELLORA_EXTRA_INTERFACES and
// PELLORA_EXTRA_FAMILIES.
#ifdef PELLORA_EXTRA_FAMILY
#include PELLORA_EXTRA_FAMILY
#else
#define PELLORA_EXTRA_KINDS
#define PELLORA_EXTRA_FAMILY_IDS
#define PELLORA_EXTRA_INTERFACES
#define PELLORA_EXTRA_FAMILIES
#endif

// Which device, and in which mode, an interface belongs to. The values are the rows of the
// known-interface table.
enum class DeviceKind : quint8 {
    HeadsetDfu = 0,
    Headset = 1,
    ReceiverDfu = 2,
    Receiver = 3,
    ReceiverAux = 4,
    Unknown = 5,
    PELLORA_EXTRA_KINDS
};

// The device families, by the number the mediator's device type (and so the interface and the
// command line) knows each one by. 0 is no family: an unknown device type addresses no device.
enum class FamilyId : quint8 { None = 0, Headset = 1, Receiver = 2, PELLORA_EXTRA_FAMILY_IDS };

// How the devices of a family speak the report protocol outside the firmware transfer: the
// reports that ask for the version and switch into update mode, and where the answer carries it.
enum class ReportDialect : quint8 {
    Headset,
    Receiver,
};

// What the program knows about one HID interface of the headset or the receiver.
struct KnownInterface {
    DeviceKind kind;
    IoDeviceId id;
    // Bytes one read of an input report delivers; 0 where nothing reads (update mode).
    quint8 inputReportSize;
    // The interface's full output report length, which one write transfers; 0 where nothing
    // writes reports of the device protocol.
    quint8 outputReportSize;
    // The family whose device presents this interface.
    FamilyId family;
};

// Every known interface, one row each, in the order of their kinds (Unknown has none). Everything
// else that names a product ID, a usage page or a report size of these devices reads it here.
inline constexpr KnownInterface kKnownInterfaces[] = {
    {DeviceKind::HeadsetDfu, IoDeviceId(kDeviceVendorId, 0x0A93, 0xFF00, 1), 0, 0,
     FamilyId::Headset},
    {DeviceKind::Headset, IoDeviceId(kDeviceVendorId, 0x0A91, 0xFFC0, 1), 63, 64,
     FamilyId::Headset},
    {DeviceKind::ReceiverDfu, IoDeviceId(kDeviceVendorId, 0x0A92, 0xFF00, 1), 0, 0,
     FamilyId::Receiver},
    {DeviceKind::Receiver, IoDeviceId(kDeviceVendorId, 0x0A90, 0xFFA0, 1), 7, 3,
     FamilyId::Receiver},
    {DeviceKind::ReceiverAux, IoDeviceId(kDeviceVendorId, 0x0A90, 0xFFA1, 1), 63, 64,
     FamilyId::Receiver},
    PELLORA_EXTRA_INTERFACES};

// One device family: what the rest of the program asks about a device instead of asking which one
// it is. The code never tells the receiver from the headset itself; it reads the row.
struct DeviceFamily {
    FamilyId id;
    // Its first interface in normal mode (the one that reports the version), and its interface in
    // update mode.
    DeviceKind normalMode;
    DeviceKind updateMode;
    // Where the follow-up commands go in normal mode: the end of a pairing, the command after an
    // update.
    DeviceKind commandInterface;
    ReportDialect dialect;
    // The word the command line, its JSON and the scenarios name the family by ("receiver").
    const char* name;
    // The pictures of the pages: qrc:/images/device/<picture>.png (and _disabled, @2x).
    const char* picture;
    // The built-in firmware image: its file name in the folder named after the update-mode
    // identity, and its size in bytes.
    const char* imageName;
    quint32 imageSize;
    // Whether it pairs with another device (only the receiver does).
    bool canPair;
    // Whether its devices take the command that follows an update.
    bool takesPostUpdateCommand;
    // On Windows its update is offered from this build of the system on (0: on any build).
    quint32 minimumWindowsBuild;
};

// Every device family, one row each, in the order the command line names them.
inline constexpr DeviceFamily kDeviceFamilies[] = {
    {FamilyId::Receiver, DeviceKind::Receiver, DeviceKind::ReceiverDfu, DeviceKind::ReceiverAux,
     ReportDialect::Receiver, "receiver", "dongle", "Tessolin_Dongle_T1.41.0.dfu", 1233064, true,
     false, 9200},
    {FamilyId::Headset, DeviceKind::Headset, DeviceKind::HeadsetDfu, DeviceKind::Headset,
     ReportDialect::Headset, "headset", "headset", "Tessolin_Headset_T1.41.0.dfu", 723350, false,
     true, 0},
    PELLORA_EXTRA_FAMILIES};

// The row of a known kind (not Unknown).
constexpr const KnownInterface& knownInterface(DeviceKind kind)
{
    const int value = static_cast<int>(kind);
    return kKnownInterfaces[value < static_cast<int>(DeviceKind::Unknown) ? value : value - 1];
}

// The known interfaces as a hash from identity to kind, built from the rows before main and only
// read afterwards, so lookups from any thread need no lock.
const QHash<IoDeviceId, DeviceKind>& knownDevices();

DeviceKind kindOf(const IoDeviceId& id);
// The identity of a kind; the zero identity for Unknown.
IoDeviceId idOfKind(DeviceKind kind);
// Bytes one read of an input report delivers on the interface; 0 for unknown and update-mode ones.
quint8 inputReportSize(const IoDeviceId& id);
// The interface's full output report length, which one write transfers; 0 when not known.
quint8 outputReportSize(const IoDeviceId& id);
// The identity under which the device of a known interface comes back in normal mode (its first
// interface), or in update mode; the zero identity for an unknown interface.
IoDeviceId normalModeIdOf(const IoDeviceId& id);
IoDeviceId updateModeIdOf(const IoDeviceId& id);

// The family of a number (a device type); null for None and for any number no row has.
constexpr const DeviceFamily* familyById(int id)
{
    for (const DeviceFamily& family : kDeviceFamilies) {
        if (static_cast<int>(family.id) == id && family.id != FamilyId::None) {
            return &family;
        }
    }
    return nullptr;
}
// The family whose device presents the interface; null for an unknown interface.
const DeviceFamily* familyOf(const IoDeviceId& id);
// The family a word names (DeviceFamily::name, exactly); null for any other word.
const DeviceFamily* familyNamed(const QString& name);
// A family's identities in normal and update mode, and the one its follow-up commands go to.
IoDeviceId normalModeId(const DeviceFamily& family);
IoDeviceId updateModeId(const DeviceFamily& family);
IoDeviceId commandId(const DeviceFamily& family);
