/*
 * Checks that a scenario file can be rewritten, and merges the device states a run ends with into
 * the JSON the file holds at that moment. save() weighs three views of each device: as the run
 * found it, as the run leaves it, and as the file has it now. The lock spans everything from the
 * read to the commit, so two runs that both go through save() cannot interleave.
 */
#include "demo/DemoStateFile.h"

#include "demo/DemoScenario.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

namespace {
// JSON cut off here in mid-document no longer parses, so its device list comes out empty.
constexpr qint64 kMaxStateBytes = 1 << 20;
// Another run holds the file only while it reads and writes it.
constexpr int kLockWaitMs = 10000;
} // namespace

bool DemoStateFile::usable(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error = info.exists() ? QStringLiteral("%1 is not a regular file").arg(path)
                               : QStringLiteral("cannot read %1: no such file").arg(path);
        return false;
    }
    // The folder counts too: the lock file and QSaveFile's temporary file are both created beside
    // the state file.
    if (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable()) {
        *error = QStringLiteral("cannot write %1: the devices' state could not be kept").arg(path);
        return false;
    }
    return true;
}

bool DemoStateFile::save(const QString& path, const QVector<DeviceState>& before,
                         const QVector<DeviceState>& after, QString* error)
{
    // A separate lock file, because the commit replaces the state file itself. The destructor
    // releases it on every return.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs)) {
        *error = QStringLiteral("cannot lock %1 to write the devices' state back").arg(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1 back: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray json = file.read(kMaxStateBytes);
    file.close();
    QJsonDocument doc = QJsonDocument::fromJson(json);
    // The devices as the file holds them now, read by the scenario's own rules.
    QString unused;
    const QVector<DemoScenario::Device> current = DemoScenario::fromJson(json, &unused).devices();
    QJsonObject root = doc.object();
    QJsonArray devices = root.value(QStringLiteral("devices")).toArray();
    // Devices are matched by position alone, so a different count leaves no way to tell which
    // entry is which.
    if (devices.size() != after.size() || before.size() != after.size()) {
        *error = QStringLiteral("%1 changed while the program ran; the devices' state is not saved")
                     .arg(path);
        return false;
    }
    for (int i = 0; i < devices.size(); ++i) {
        // If this run found and left a device in normal mode while the file now says update, the
        // file's entry stays. Had this run changed the device, its own state would win.
        if (after[i] == before[i] && i < current.size()
            && DeviceState{current[i].firmware, current[i].mode, current[i].plugged} != before[i]) {
            continue; // this run left it alone, and another run has changed it meanwhile
        }
        QJsonObject device = devices[i].toObject();
        const DeviceState& state = after[i];
        // insert() replaces just this key, so the entry's other keys survive.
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
    // The data goes to a temporary file that commit() renames over the old one; a failure before
    // that leaves the old content whole.
    if (!out.open(QIODevice::WriteOnly) || out.write(doc.toJson()) < 0 || !out.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
        return false;
    }
    return true;
}
