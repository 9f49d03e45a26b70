#pragma once

#include <QString>

namespace Journal {

// Where the journals are: the machine's, which every user's Pellora writes, and the user's own,
// written instead when the machine's folder may not be written. PELLORA_MACHINE_JOURNAL_DIR and
// PELLORA_USER_JOURNAL_DIR put them elsewhere (the tests give each run its own).
struct JournalFolders {
    QString machine;
    QString user;

    static JournalFolders fromEnvironment();
    static QString journalIn(const QString& folder);
    // The file to write: the machine's when its folder may be written, else the user's (the folder
    // made if need be); empty when neither can be.
    QString writablePath(bool* machineWide = nullptr) const;
};

} // namespace Journal
