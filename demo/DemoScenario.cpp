/*
 * Reads a demonstration scenario from JSON, checking each known key before its value is used, and
 * also provides a built-in one. fromFile() limits what is read and hands the bytes to fromJson(),
 * which goes through the top-level settings, then the devices, then the files. Small helpers parse
 * single values and share one convention: an absent key leaves the default in place, and a wrong
 * value is refused. The first complaint ends the parse, and the caller gets an empty scenario with
 * the text, never a partly filled one.
 */
#include "demo/DemoScenario.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace {

// 1 MiB; fromFile() accepts a file of exactly this size.
constexpr qint64 kMaxScenarioBytes = 1 << 20;
constexpr int kMaxDevices = 16;
constexpr int kMaxSerialLength = 126; // a USB string descriptor's limit in characters
// Ten minutes; the limit for the mode switch delay and for both top-level time limits.
constexpr int kMaxDelayMs = 600000;
constexpr int kMaxLinkIntervalUs = 100000;
constexpr int kMaxFiles = 16;

// "M.m" or "M.m.p", each part 0 to 255.
bool parseVersion(const QString& text, Version* version)
{
    // Built once and reused. "1.40" captures "1", "40" and an empty third part, which becomes
    // patch 0.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})(?:\\.(\\d{1,3}))?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) {
        return false;
    }
    const int major = m.captured(1).toInt();
    const int minor = m.captured(2).toInt();
    const int patch = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    // Three digits allow up to 999, so the range needs its own check: "1.300" fits the pattern,
    // but 300 would wrap to 44 in a quint8.
    if (major > 255 || minor > 255 || patch > 255) {
        return false;
    }
    *version = Version(Version::makeNumber(quint8(major), quint8(minor), quint8(patch)), 0);
    return true;
}

// A whole number from `low` to `high`, or the value left alone when the key is absent.
bool wholeNumber(const QJsonObject& o, const QString& key, int low, int high, int* value)
{
    // An explicit null is not the same as an absent key: it is a value of the wrong type and is
    // refused below.
    const QJsonValue v = o.value(key);
    if (v.isUndefined()) {
        return true;
    }
    // The range is tested before the conversion to int, because converting a double that does not
    // fit an int is undefined. The last test refuses fractions: 2.5 becomes 2, and 2.0 differs
    // from 2.5.
    if (!v.isDouble() || v.toDouble() < low || v.toDouble() > high
        || v.toDouble() != double(int(v.toDouble()))) {
        return false;
    }
    *value = int(v.toDouble());
    return true;
}

// Same contract as wholeNumber(): true with the value untouched when the key is absent, false for
// anything but a JSON boolean, null included.
bool flag(const QJsonObject& o, const QString& key, bool* value)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined()) {
        return true;
    }
    if (!v.isBool()) {
        return false;
    }
    *value = v.toBool();
    return true;
}

constexpr int kMaxPendingAnswers = 100000;
constexpr int kMaxFlashMsPerBlock = 1000;
// The same numbers the complaint gives as 8 and 32: JSON has no hexadecimal notation, so a
// scenario writes them in decimal.
constexpr int kFailedCode = 0x08;
constexpr int kOtherFailedCode = 0x20;

// The receiver's pairing behaviour; an empty string when it is valid, else the complaint.
QString parsePairing(const QJsonValue& value, HidSim::SimReceiver::Pairing* pairing)
{
    using Pairing = HidSim::SimReceiver::Pairing;
    if (!value.isObject()) {
        return QStringLiteral("\"pairing\" must be an object");
    }
    const QJsonObject o = value.toObject();
    const QJsonValue outcome = o.value(QStringLiteral("outcome"));
    // Anything but a string turns into an empty text here, matches no outcome and ends in the
    // complaint.
    const QString text = outcome.toString();
    if (outcome.isUndefined() || text == QLatin1String("paired")) {
        pairing->outcome = Pairing::Paired;
    } else if (text == QLatin1String("failed")) {
        pairing->outcome = Pairing::Failed;
    } else if (text == QLatin1String("forever")) {
        pairing->outcome = Pairing::StillPairing;
    } else if (text == QLatin1String("no-answer")) {
        // Only the answers are switched off; the outcome keeps its default.
        pairing->answers = false;
    } else {
        return QStringLiteral("\"pairing\".\"outcome\" must be \"paired\", \"failed\", \"forever\" "
                              "or \"no-answer\"");
    }
    if (!wholeNumber(o, QStringLiteral("after"), 0, kMaxPendingAnswers, &pairing->pendingAnswers)) {
        return QStringLiteral("\"pairing\".\"after\" must be a whole number from 0 to %1")
            .arg(kMaxPendingAnswers);
    }
    // Goes through an int because wholeNumber() writes one and the field takes a quint8. It starts
    // from the field's default, which therefore has to pass the check for 8 or 32 as well when the
    // key is absent.
    int code = pairing->failureCode;
    if (!wholeNumber(o, QStringLiteral("failureCode"), 0, 255, &code)
        || (code != kFailedCode && code != kOtherFailedCode)) {
        return QStringLiteral("\"pairing\".\"failureCode\" must be 8 or 32");
    }
    pairing->failureCode = quint8(code);
    return QString();
}

// Returns an empty string when valid, else the complaint. Values are written as they are checked,
// so after a complaint `faults` may be partly filled; fromJson() then drops the whole device.
QString parseUpdateFaults(const QJsonValue& value, HidSim::SimDfuTarget::Faults* faults)
{
    if (!value.isObject()) {
        return QStringLiteral("\"update\" must be an object");
    }
    const QJsonObject o = value.toObject();
    // Each row ties a JSON key to the field it fills and its upper limit, so the check and the
    // message stay in step. A new numeric fault needs only a row here.
    const struct {
        const char* key;
        int* field;
        int high;
    } numbers[] = {
        {"unplugAtPercent", &faults->unplugAtPercent, 100},
        {"errorAtPercent", &faults->errorAtPercent, 100},
        {"silentFromPercent", &faults->silentFromPercent, 100},
        {"flashMsPerBlock", &faults->flashMsPerBlock, kMaxFlashMsPerBlock},
    };
    for (const auto& n : numbers) {
        if (!wholeNumber(o, QString::fromLatin1(n.key), 0, n.high, n.field)) {
            return QStringLiteral("\"update\".\"%1\" must be a whole number from 0 to %2")
                .arg(QString::fromLatin1(n.key))
                .arg(n.high);
        }
    }
    const struct {
        const char* key;
        bool* field;
    } flags[] = {
        {"corruptBlock", &faults->corruptBlock},
        {"resetFails", &faults->resetFails},
        {"staysAway", &faults->staysAway},
    };
    for (const auto& f : flags) {
        if (!flag(o, QString::fromLatin1(f.key), f.field)) {
            return QStringLiteral("\"update\".\"%1\" must be true or false")
                .arg(QString::fromLatin1(f.key));
        }
    }
    return QString();
}

// The families' names as a scenario writes them: "receiver" or "headset" (with `orAny`:
// "receiver", "headset" or "any").
QString familyWords(bool orAny = false)
{
    // Taken from the family table, so the complaints name a newly added family without a change
    // here.
    QStringList words;
    for (const DeviceFamily& family : kDeviceFamilies) {
        words << QStringLiteral("\"%1\"").arg(QLatin1String(family.name));
    }
    if (orAny) {
        words << QStringLiteral("\"any\"");
    }
    // The last word is split off to be joined with "or" in place of a comma.
    const QString last = words.takeLast();
    return words.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

} // namespace

// Empty for a kind that is not in the family table. The result serves both as a device's default
// name and as the word the console accepts for a kind.
QString DemoScenario::kindName(Kind kind)
{
    const DeviceFamily* family = familyById(static_cast<int>(kind));
    return family ? QString::fromLatin1(family->name) : QString();
}

// Fields not set here keep the defaults of Device, such as normal mode, full access and a
// one-second mode switch.
DemoScenario DemoScenario::builtIn()
{
    DemoScenario scenario;
    const Version firmware(Version::makeNumber(1, 40, 0), 0);
    Device receiver;
    receiver.name = QStringLiteral("receiver");
    receiver.kind = Kind::Receiver;
    receiver.serialNumber = QStringLiteral("RX-20240117-0001");
    receiver.firmware = firmware;
    Device headset;
    headset.name = QStringLiteral("headset");
    headset.kind = Kind::Headset;
    headset.serialNumber = QStringLiteral("HS-20240117-0001");
    headset.firmware = firmware;
    scenario.m_devices = {receiver, headset};
    return scenario;
}

DemoScenario DemoScenario::fromJson(const QByteArray& json, QString* error)
{
    // Every failure below returns through this, so the scenario being filled is discarded. The
    // caller may pass a null `error` if it does not want the reason.
    const auto fail = [error](const QString& why) {
        if (error) {
            *error = why;
        }
        return DemoScenario();
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (doc.isNull()) {
        return fail(QStringLiteral("not valid JSON: %1 at offset %2")
                        .arg(parseError.errorString())
                        .arg(parseError.offset));
    }
    // The array must be there but may be empty, which gives a valid scenario without devices.
    if (!doc.isObject() || !doc.object().value(QStringLiteral("devices")).isArray()) {
        return fail(QStringLiteral("expected an object with a \"devices\" array"));
    }
    const QJsonArray list = doc.object().value(QStringLiteral("devices")).toArray();
    if (list.size() > kMaxDevices) {
        return fail(QStringLiteral("more than %1 devices").arg(kMaxDevices));
    }

    DemoScenario scenario;
    // Absent, the value stays at -1, which stands for the program's own limit. A scenario cannot
    // write -1 itself, since the range starts at 0.
    if (!wholeNumber(doc.object(), QStringLiteral("deviceWaitMs"), 0, kMaxDelayMs,
                     &scenario.m_deviceWaitMs)) {
        return fail(QStringLiteral("\"deviceWaitMs\" must be a whole number from 0 to %1")
                        .arg(kMaxDelayMs));
    }
    if (!wholeNumber(doc.object(), QStringLiteral("repairTimeLimitMs"), 0, kMaxDelayMs,
                     &scenario.m_repairTimeLimitMs)) {
        return fail(QStringLiteral("\"repairTimeLimitMs\" must be a whole number from 0 to %1")
                        .arg(kMaxDelayMs));
    }
    const QJsonValue system = doc.object().value(QStringLiteral("system"));
    if (!system.isUndefined()) {
        // Gives an empty object when "system" is something else; the check below then refuses it.
        const QJsonObject o = system.toObject();
        const QJsonValue osType = o.value(QStringLiteral("osType"));
        const QJsonValue kernel = o.value(QStringLiteral("kernelVersion"));
        const QJsonValue platform = o.value(QStringLiteral("platform"));
        if (!system.isObject() || !osType.isString() || !kernel.isString()
            || !platform.isString()) {
            return fail(QStringLiteral("\"system\" must be an object with the texts \"osType\", "
                                       "\"kernelVersion\" and \"platform\""));
        }
        scenario.m_system = System{osType.toString(), kernel.toString(), platform.toString()};
    }
    QSet<QString> names;
    // Devices seen so far of each kind, used to number the default names.
    QHash<int, int> count;
    for (int i = 0; i < list.size(); ++i) {
        const QString where = QStringLiteral("device %1: ").arg(i + 1);
        if (!list[i].isObject()) {
            return fail(where + QStringLiteral("not an object"));
        }
        const QJsonObject o = list[i].toObject();
        Device d;

        const DeviceFamily* family = familyNamed(o.value(QStringLiteral("kind")).toString());
        if (!family) {
            return fail(where + QStringLiteral("\"kind\" must be %1").arg(familyWords()));
        }
        d.kind = family->id;
        // Devices with a name of their own count too: after a receiver named "left", an unnamed
        // second receiver becomes "receiver2", not "receiver".
        const int n = ++count[int(d.kind)];

        // The pattern allows no blanks, because the console splits its commands at them and could
        // not address such a device.
        const QJsonValue name = o.value(QStringLiteral("name"));
        if (name.isUndefined()) {
            d.name = kindName(d.kind) + (n > 1 ? QString::number(n) : QString());
        } else if (name.isString()
                   && QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{1,32}$"))
                          .match(name.toString())
                          .hasMatch()) {
            d.name = name.toString();
        } else {
            return fail(where
                        + QStringLiteral("\"name\" must be 1 to 32 letters, digits, '-' or '_'"));
        }
        // Default names are checked as well: if the first receiver is named "receiver2" and the
        // second has no name, the second also comes out as "receiver2" and is refused.
        if (names.contains(d.name)) {
            return fail(where + QStringLiteral("the name \"%1\" is taken").arg(d.name));
        }
        names.insert(d.name);

        const QJsonValue serial = o.value(QStringLiteral("serial"));
        // Absent and null both leave the serial number null, meaning the device has none. A string
        // that is too long fails this test and, being neither absent nor null, ends in the
        // complaint.
        if (serial.isString() && serial.toString().size() <= kMaxSerialLength) {
            d.serialNumber = serial.toString();
        } else if (!serial.isUndefined() && !serial.isNull()) {
            return fail(where
                        + QStringLiteral("\"serial\" must be a string of at most %1 characters")
                              .arg(kMaxSerialLength));
        }

        const QJsonValue firmware = o.value(QStringLiteral("firmware"));
        if (firmware.isUndefined()) {
            d.firmware = Version(Version::makeNumber(1, 40, 0), 0);
        } else if (!firmware.isString() || !parseVersion(firmware.toString(), &d.firmware)) {
            return fail(where + QStringLiteral("\"firmware\" must be a version such as \"1.40\""));
        }

        const QJsonValue mode = o.value(QStringLiteral("mode"));
        if (mode.isUndefined() || mode.toString() == QLatin1String("normal")) {
            d.mode = HidSim::Mode::Normal;
        } else if (mode.toString() == QLatin1String("update")) {
            d.mode = HidSim::Mode::Update;
        } else {
            return fail(where + QStringLiteral("\"mode\" must be \"normal\" or \"update\""));
        }

        const QJsonValue plugged = o.value(QStringLiteral("plugged"));
        if (plugged.isBool()) {
            d.plugged = plugged.toBool();
        } else if (!plugged.isUndefined()) {
            return fail(where + QStringLiteral("\"plugged\" must be true or false"));
        }

        const QJsonValue delay = o.value(QStringLiteral("modeSwitchDelayMs"));
        // The same rule as wholeNumber(), written out: the range comes first so that the
        // conversion to int is defined, and fractions are refused.
        if (delay.isDouble() && delay.toDouble() >= 0 && delay.toDouble() <= kMaxDelayMs
            && delay.toDouble() == double(int(delay.toDouble()))) {
            d.modeSwitchDelayMs = int(delay.toDouble());
        } else if (!delay.isUndefined()) {
            return fail(
                where
                + QStringLiteral("\"modeSwitchDelayMs\" must be a whole number from 0 to %1")
                      .arg(kMaxDelayMs));
        }

        if (!wholeNumber(o, QStringLiteral("linkIntervalUs"), 0, kMaxLinkIntervalUs,
                         &d.linkIntervalUs)) {
            return fail(where
                        + QStringLiteral("\"linkIntervalUs\" must be a whole number from 0 to %1")
                              .arg(kMaxLinkIntervalUs));
        }

        const QJsonValue pairing = o.value(QStringLiteral("pairing"));
        if (!pairing.isUndefined()) {
            // Unlike an unknown key, which is ignored, a pairing on a family that cannot pair is
            // an error, even if its content would be valid.
            if (!family->canPair) {
                return fail(
                    where + QStringLiteral("only a receiver pairs: \"pairing\" is for receivers"));
            }
            const QString why = parsePairing(pairing, &d.pairing);
            if (!why.isEmpty()) {
                return fail(where + why);
            }
        }
        const QJsonValue access = o.value(QStringLiteral("access"));
        if (access.isUndefined() || access.toString() == QLatin1String("ok")) {
            d.access = Access::Ok;
        } else if (access.toString() == QLatin1String("denied")) {
            d.access = Access::Denied;
        } else if (access.toString() == QLatin1String("no-answer")) {
            d.access = Access::NoAnswer;
        } else {
            return fail(where
                        + QStringLiteral("\"access\" must be \"ok\", \"denied\" or \"no-answer\""));
        }
        const QJsonValue update = o.value(QStringLiteral("update"));
        if (!update.isUndefined()) {
            // Defaults of the faults that are not named stay as they are, so "update": {} is valid
            // and changes nothing.
            const QString why = parseUpdateFaults(update, &d.updateFaults);
            if (!why.isEmpty()) {
                return fail(where + why);
            }
        }
        // Reached only after all the checks on this device have passed.
        scenario.m_devices.append(d);
    }

    const QJsonValue files = doc.object().value(QStringLiteral("files"));
    if (!files.isUndefined() && (!files.isArray() || files.toArray().size() > kMaxFiles)) {
        return fail(
            QStringLiteral("\"files\" must be an array of at most %1 files").arg(kMaxFiles));
    }
    // An absent "files" becomes an empty array, so the loop does not run.
    const QJsonArray fileList = files.toArray();
    QSet<QString> fileNames;
    for (int i = 0; i < fileList.size(); ++i) {
        const QString where = QStringLiteral("file %1: ").arg(i + 1);
        // An entry that is not an object becomes an empty one; its empty name then fails the
        // pattern, which asks for at least one character.
        const QJsonObject o = fileList[i].toObject();
        File f;
        f.name = o.value(QStringLiteral("name")).toString();
        // DemoFiles joins this name to its folder's path. Without slashes, and with a leading dot
        // refused, which rules out "." and "..", the result stays a direct child of that folder. A
        // repeated name would overwrite the earlier file.
        if (!QRegularExpression(QStringLiteral("^[A-Za-z0-9_.-]{1,64}$")).match(f.name).hasMatch()
            || f.name.startsWith(QLatin1Char('.')) || fileNames.contains(f.name)) {
            return fail(where
                        + QStringLiteral("\"name\" must be a new file name of 1 to 64 letters, "
                                         "digits, '.', '-' or '_'"));
        }
        fileNames.insert(f.name);
        // When absent, the file is for the receiver, the default of File.
        const QJsonValue target = o.value(QStringLiteral("for"));
        if (!target.isUndefined()) {
            f.forDevice = target.toString();
        }
        if (!familyNamed(f.forDevice) && f.forDevice != QLatin1String("any")) {
            return fail(where + QStringLiteral("\"for\" must be %1").arg(familyWords(true)));
        }
        const QJsonValue firmware = o.value(QStringLiteral("firmware"));
        if (firmware.isUndefined()) {
            // One minor version above the 1.40 a device gets by default, so with both left out the
            // file is newer than the device.
            f.firmware = Version(Version::makeNumber(1, 41, 0), 0);
        } else if (!firmware.isString() || !parseVersion(firmware.toString(), &f.firmware)) {
            return fail(where + QStringLiteral("\"firmware\" must be a version such as \"1.42\""));
        }
        const QJsonValue damaged = o.value(QStringLiteral("damaged"));
        if (damaged.isBool()) {
            f.damaged = damaged.toBool();
        } else if (!damaged.isUndefined()) {
            return fail(where + QStringLiteral("\"damaged\" must be true or false"));
        }
        scenario.m_files.append(f);
    }
    return scenario;
}

DemoScenario DemoScenario::fromFile(const QString& path, QString* error)
{
    // A pipe would be waited on for ever, a device read without end: only a regular file (after
    // links) is opened.
    const QFileInfo info(path);
    // A path that does not exist passes this check on purpose of the message: open() below then
    // fails and supplies the system's reason.
    if (info.exists() && !info.isFile()) {
        if (error) {
            *error = QStringLiteral("%1 is not a regular file").arg(path);
        }
        return DemoScenario();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        }
        return DemoScenario();
    }
    // Asks for one byte over the limit: getting 1048577 bytes proves the file is too large without
    // reading the rest of it.
    const QByteArray json = file.read(kMaxScenarioBytes + 1);
    if (json.size() > kMaxScenarioBytes) {
        if (error) {
            *error = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(kMaxScenarioBytes);
        }
        return DemoScenario();
    }
    // A local string, so that the path can be put in front of the complaint and a null `error`
    // still works. fromJson() leaves it empty on success, which is how the two cases are told
    // apart.
    QString why;
    DemoScenario scenario = fromJson(json, &why);
    if (!why.isEmpty() && error) {
        *error = QStringLiteral("%1: %2").arg(path, why);
    }
    return scenario;
}
