#include "demo/DemoScenario.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace {

constexpr qint64 kMaxScenarioBytes = 1 << 20;
constexpr int kMaxDevices = 16;
constexpr int kMaxSerialLength = 126; // a USB string descriptor's limit in characters
constexpr int kMaxDelayMs = 600000;

// "M.m" or "M.m.p", each part 0 to 255.
bool parseVersion(const QString& text, Version* version)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})(?:\\.(\\d{1,3}))?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) {
        return false;
    }
    const int major = m.captured(1).toInt();
    const int minor = m.captured(2).toInt();
    const int patch = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    if (major > 255 || minor > 255 || patch > 255) {
        return false;
    }
    *version = Version(Version::makeNumber(quint8(major), quint8(minor), quint8(patch)), 0);
    return true;
}

} // namespace

QString DemoScenario::kindName(Kind kind)
{
    return kind == Kind::Receiver ? QStringLiteral("receiver") : QStringLiteral("headset");
}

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
    scenario.devices_ = {receiver, headset};
    return scenario;
}

DemoScenario DemoScenario::fromJson(const QByteArray& json, QString* error)
{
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
                        .arg(parseError.errorString()).arg(parseError.offset));
    }
    if (!doc.isObject() || !doc.object().value(QStringLiteral("devices")).isArray()) {
        return fail(QStringLiteral("expected an object with a \"devices\" array"));
    }
    const QJsonArray list = doc.object().value(QStringLiteral("devices")).toArray();
    if (list.size() > kMaxDevices) {
        return fail(QStringLiteral("more than %1 devices").arg(kMaxDevices));
    }

    DemoScenario scenario;
    QSet<QString> names;
    int count[2] = {0, 0};
    for (int i = 0; i < list.size(); ++i) {
        const QString where = QStringLiteral("device %1: ").arg(i + 1);
        if (!list[i].isObject()) {
            return fail(where + QStringLiteral("not an object"));
        }
        const QJsonObject o = list[i].toObject();
        Device d;

        const QString kind = o.value(QStringLiteral("kind")).toString();
        if (kind == QLatin1String("receiver")) {
            d.kind = Kind::Receiver;
        } else if (kind == QLatin1String("headset")) {
            d.kind = Kind::Headset;
        } else {
            return fail(where + QStringLiteral("\"kind\" must be \"receiver\" or \"headset\""));
        }
        const int n = ++count[int(d.kind)];

        const QJsonValue name = o.value(QStringLiteral("name"));
        if (name.isUndefined()) {
            d.name = kindName(d.kind) + (n > 1 ? QString::number(n) : QString());
        } else if (name.isString() && QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{1,32}$"))
                                          .match(name.toString()).hasMatch()) {
            d.name = name.toString();
        } else {
            return fail(where + QStringLiteral("\"name\" must be 1 to 32 letters, digits, '-' or '_'"));
        }
        if (names.contains(d.name)) {
            return fail(where + QStringLiteral("the name \"%1\" is taken").arg(d.name));
        }
        names.insert(d.name);

        const QJsonValue serial = o.value(QStringLiteral("serial"));
        if (serial.isString() && serial.toString().size() <= kMaxSerialLength) {
            d.serialNumber = serial.toString();
        } else if (!serial.isUndefined() && !serial.isNull()) {
            return fail(where + QStringLiteral("\"serial\" must be a string of at most %1 characters")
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
        if (delay.isDouble() && delay.toDouble() >= 0 && delay.toDouble() <= kMaxDelayMs
            && delay.toDouble() == double(int(delay.toDouble()))) {
            d.modeSwitchDelayMs = int(delay.toDouble());
        } else if (!delay.isUndefined()) {
            return fail(where + QStringLiteral("\"modeSwitchDelayMs\" must be a whole number from 0 to %1")
                                    .arg(kMaxDelayMs));
        }
        scenario.devices_.append(d);
    }
    return scenario;
}

DemoScenario DemoScenario::fromFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        }
        return DemoScenario();
    }
    const QByteArray json = file.read(kMaxScenarioBytes + 1);
    if (json.size() > kMaxScenarioBytes) {
        if (error) {
            *error = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(kMaxScenarioBytes);
        }
        return DemoScenario();
    }
    QString why;
    DemoScenario scenario = fromJson(json, &why);
    if (!why.isEmpty() && error) {
        *error = QStringLiteral("%1: %2").arg(path, why);
    }
    return scenario;
}
