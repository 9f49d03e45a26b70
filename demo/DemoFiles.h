#pragma once

#include "demo/DemoScenario.h"

#include <QString>
#include <QTemporaryDir>

// The firmware files of a scenario, written into a folder of their own that goes when the object
// does: images for either device, for another device, or damaged, to pick with Alt+UPDATE.
class DemoFiles {
public:
    explicit DemoFiles(const QVector<DemoScenario::File>& files);

    DemoFiles(const DemoFiles&) = delete;
    DemoFiles& operator=(const DemoFiles&) = delete;

    // The folder, or an empty string when there are no files or they could not be written.
    QString folder() const { return folder_; }
    // Why writing failed; empty when it did not.
    QString error() const { return error_; }

    // The bytes of one file: a small image with a DFU suffix for its device.
    static QByteArray contents(const DemoScenario::File& file);

private:
    QTemporaryDir dir_;
    QString folder_;
    QString error_;
};
