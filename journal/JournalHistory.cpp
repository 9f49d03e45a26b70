/*
 * Merges the machine's and the user's journals into one list. Each file is opened read-only
 * through a database object of its own, records are gathered by id, and the whole is then sorted
 * and cut to the query's limit. Trouble with one file is noted for problems() and does not keep
 * the other from being read.
 */
#include "journal/JournalHistory.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace Journal {

JournalHistory::JournalHistory(const JournalFolders& folders)
    : m_folders(folders)
{
}

QVector<Record> JournalHistory::read(const JournalDatabase::Query& query)
{
    m_problems.clear();
    QVector<Record> all;
    QSet<QString> seen;
    QSet<QString> files;
    for (const QString& folder : {m_folders.machine, m_folders.user}) {
        const QString path = JournalFolders::journalIn(folder);
        // Links are resolved here, so two folders that lead to the same file have it read once.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (folder.isEmpty() || !QFileInfo::exists(path) || files.contains(canonical)) {
            continue;
        }
        files.insert(canonical);
        JournalDatabase db;
        const JournalDatabase::Opening opening = db.open(path, JournalDatabase::Access::ReadOnly,
                                                         JournalDatabase::Sharing::Private);
        if (!opening.isOpen()) {
            // A file of zero bytes that fails to open is passed over silently: it holds no records
            // to miss.
            if (opening.outcome != JournalDatabase::Outcome::Failed || QFileInfo(path).size() > 0) {
                m_problems << opening.message;
            }
            continue;
        }
        for (const Record& r : db.records(query)) {
            if (!seen.contains(r.id)) {
                seen.insert(r.id);
                all.append(r);
            }
        }
        if (!db.lastError().isEmpty()) {
            m_problems << db.lastError();
        }
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const Record& a, const Record& b) { return a.started > b.started; });
    // With a limit of 50, two journals may bring 100 records; cutting after the sort keeps the
    // newest of both.
    if (query.limit >= 0 && all.size() > query.limit) {
        all.resize(query.limit);
    }
    return all;
}

} // namespace Journal
