/*
 * Makes the SqliteJournal directly, with no module to load, so `problem` stays empty.
 */
#include "journal/JournalStore.h"

#include "journal/SqliteJournal.h"

namespace Journal {

std::unique_ptr<JournalStore> JournalStore::create(int recordLimit, QString& problem)
{
    problem.clear();
    return std::make_unique<SqliteJournal>(recordLimit);
}

} // namespace Journal
