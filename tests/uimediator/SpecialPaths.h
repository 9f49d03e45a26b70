#pragma once

#include "uimediator/FirmwareFileFacts.h"

#include <QMetaType>
#include <QString>

Q_DECLARE_METATYPE(UIMediator::FirmwareFileFacts::Problem)

// Paths of the platform that lead to no regular file (pipes, devices, links to them), as rows of
// the current QtTest data table: a tag, then the path (QString) and the problem the check of a
// picked file must find (FirmwareFileFacts::Problem). What they need is made in `folder`.
namespace SpecialPaths {

// False when something could not be made.
bool addRows(const QString& folder);

// Ends a wait of a reader that opened `path` after all (a pipe gets its writer).
void wake(const QString& path);

} // namespace SpecialPaths
