#include "journal/JournalStore.h"

#include "cli/ProgramModule.h"
#include "journal/JournalStoreEntry.h"

#include <QCoreApplication>

#include <string>

namespace Journal {

std::unique_ptr<JournalStore> JournalStore::create(int recordLimit, QString& problem)
{
    // Opened the first time a journal is; what it calls of the journal comes from the commands'
    // module, which stays loaded.
    static const auto entry = [] {
        std::string why;
        void* address = Cli::ProgramModule::symbol(PELLORA_JOURNAL_MODULE, "pelloraJournalStore",
                                                   Cli::ProgramModule::Symbols::Private, why);
        return std::make_pair(reinterpret_cast<decltype(&pelloraJournalStore)>(address),
                              QString::fromLocal8Bit(why.c_str()));
    }();
    if (!entry.first) {
        problem = QCoreApplication::translate("Journal::JournalStore",
                                              "the journal's module cannot be loaded: %1")
                      .arg(entry.second);
        return nullptr;
    }
    problem.clear();
    return std::unique_ptr<JournalStore>(entry.first(recordLimit));
}

} // namespace Journal
