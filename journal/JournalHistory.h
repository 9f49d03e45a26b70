#pragma once

#include "journal/JournalDatabase.h"
#include "journal/JournalFolders.h"

#include <QStringList>
#include <QVector>

namespace Journal {

// The records of the machine's journal and of the user's own, newest first, read without
// writing to either (a damaged file is left for the next writer to set aside).
class JournalHistory {
public:
    explicit JournalHistory(const JournalFolders& folders = JournalFolders::fromEnvironment());

    QVector<Record> read(const JournalDatabase::Query& query);
    // One line each about a journal that is there but could not be read.
    QStringList problems() const { return m_problems; }

private:
    JournalFolders m_folders;
    QStringList m_problems;
};

} // namespace Journal
