#include "demo/DemoStateFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
constexpr qint64 kMaxStateBytes = 1 << 20;
} // namespace

bool DemoStateFile::save(const QString& path, const QVector<DeviceState>& states, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1 back: %2").arg(path, file.errorString());
        return false;
    }
    QJsonDocument doc = QJsonDocument::fromJson(file.read(kMaxStateBytes));
    file.close();
    QJsonObject root = doc.object();
    QJsonArray devices = root.value(QStringLiteral("devices")).toArray();
    if (devices.size() != states.size()) {
        *error = QStringLiteral("%1 changed while the program ran; the devices' state is not saved")
                     .arg(path);
        return false;
    }
    for (int i = 0; i < devices.size(); ++i) {
        QJsonObject device = devices[i].toObject();
        const DeviceState& state = states[i];
        device.insert(QStringLiteral("firmware"),
                      state.firmware.toString(QStringLiteral("M.m.p"), 10));
        device.insert(QStringLiteral("mode"),
                      state.mode == HidSim::Mode::Normal ? QStringLiteral("normal")
                                                         : QStringLiteral("update"));
        device.insert(QStringLiteral("plugged"), state.plugged);
        devices[i] = device;
    }
    root.insert(QStringLiteral("devices"), devices);
    doc.setObject(root);

    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(doc.toJson()) < 0 || !out.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
        return false;
    }
    return true;
}
