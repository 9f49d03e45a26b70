#pragma once

#include <QString>

// What the journal asks of the operating system (JournalPlatform_unix.cpp,
// win32/JournalPlatform_win.cpp).
namespace Journal::JournalPlatform {

// Creates `path` empty unless it exists: readable by all, writable by the folder's group too when
// `shared` (a machine-wide folder), else by the user alone. Empty when the file is there (a link
// is never followed); otherwise why it is not, in one line.
QString createFile(const QString& path, bool shared);
// Whether this user may create and write files in `folder`, and the folder is one a journal may
// live in: a real folder (not a link), which no stranger may replace files in.
bool isWritableFolder(const QString& folder);
// The name of the user running the program.
QString userName();
// The folder of the journal every user of the machine writes (the package makes it), and the
// user's own, for a user who may not write the machine's.
QString machineFolder();
QString userFolder();
// Creates the user's folder (private to the user) if it is missing; false when it cannot be.
bool makeUserFolder(const QString& folder);

} // namespace Journal::JournalPlatform
