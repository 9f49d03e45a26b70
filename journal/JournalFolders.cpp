/*
 * Settles which folders hold the journals, from two environment variables or the platform's
 * defaults, and which journal file a writer gets.
 */
#include "journal/JournalFolders.h"

#include "journal/JournalPlatform.h"

#include <QDir>
#include <QFile>

namespace Journal {

namespace {

QString fromVariable(const char* name, const QString& fallback)
{
    // Cleaning drops a trailing slash: "/tmp/j/" becomes "/tmp/j", so journalIn() gives
    // "/tmp/j/journal.sqlite". A variable that is set but empty counts as unset.
    const QString value = QDir::cleanPath(QFile::decodeName(qgetenv(name)));
    return qEnvironmentVariableIsEmpty(name) ? fallback : value;
}

} // namespace

JournalFolders JournalFolders::fromEnvironment()
{
    return {fromVariable("PELLORA_MACHINE_JOURNAL_DIR", JournalPlatform::machineFolder()),
            fromVariable("PELLORA_USER_JOURNAL_DIR", JournalPlatform::userFolder())};
}

QString JournalFolders::journalIn(const QString& folder)
{
    return folder + QStringLiteral("/journal.sqlite");
}

QString JournalFolders::writablePath(bool* machineWide) const
{
    if (machineWide) {
        *machineWide = false;
    }
    if (!machine.isEmpty() && JournalPlatform::isWritableFolder(machine)) {
        if (machineWide) {
            *machineWide = true;
        }
        return journalIn(machine);
    }
    // Reached only when the machine's folder is refused, so the user's folder is not made
    // needlessly.
    if (!user.isEmpty() && JournalPlatform::makeUserFolder(user)) {
        return journalIn(user);
    }
    return QString();
}

} // namespace Journal
