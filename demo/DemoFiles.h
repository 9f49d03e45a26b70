#pragma once

#include "demo/DemoScenario.h"

#include <QString>
#include <QTemporaryDir>

// The firmware files of a scenario, written into a folder of their own that goes when the object
// does: images for either device, for another device, or damaged, to pick with "Install from a
// file…".
class DemoFiles {
public:
    explicit DemoFiles(const QVector<DemoScenario::File>& files);

    DemoFiles(const DemoFiles&) = delete;
    DemoFiles& operator=(const DemoFiles&) = delete;

    // The folder, or an empty string when there are no files or they could not be written.
    QString folder() const { return m_folder; }
    // Why writing failed; empty when it did not.
    QString error() const { return m_error; }

    // The bytes of one file: a small image with a DFU suffix for its device.
    static QByteArray contents(const DemoScenario::File& file);

private:
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_error;
};
