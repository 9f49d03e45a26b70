/*
 * Hands out a new SqliteJournal under an unmangled C name.
 */
#include "journal/JournalStoreEntry.h"

#include "journal/SqliteJournal.h"

extern "C" Journal::JournalStore* pelloraJournalStore(int recordLimit)
{
    return new Journal::SqliteJournal(recordLimit);
}
