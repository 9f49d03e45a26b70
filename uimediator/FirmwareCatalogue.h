#pragma once

#include "base/Version.h"

#include <QString>
#include <QStringList>

namespace UIMediator {

// Where the firmware images live and which version each one carries. Images are ".dfu" files in a
// folder named after the update-mode identity of their device, under "firmware" beside the
// executable first and under the compiled-in ":/firmware" second. Every call looks at the folder
// beside the executable again, so an image dropped there is seen at the next call; the compiled-in
// folders, which cannot change, are listed once. Any thread.
class FirmwareCatalogue {
public:
    // The roots in the order they are searched.
    static QStringList searchRoots();

    // Absolute path of the image in the folder `folderName` (the text form of an update-mode
    // identity) under the first root that has one, or an empty string.
    static QString firmwarePath(const QString& folderName);

    // The version encoded in the image's file name ("<anything>_T<major>.<minor>.<patch>.dfu"),
    // or the invalid version.
    static Version firmwareVersion(const QString& path);
};

} // namespace UIMediator
