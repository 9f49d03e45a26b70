/*
 * Keeps the interface's virtual destructor out of line, in one object file.
 */
#include "journal/JournalStore.h"

namespace Journal {

JournalStore::~JournalStore() = default;

} // namespace Journal
