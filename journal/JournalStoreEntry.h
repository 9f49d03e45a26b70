#pragma once

#include "journal/JournalStore.h"

// The entry point of the journal's module (Linux, the production program): a new SQLite store
// that keeps at most `recordLimit` records; the caller owns it.
extern "C" Journal::JournalStore* pelloraJournalStore(int recordLimit);
