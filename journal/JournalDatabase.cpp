/*
 * Passes the journal's operations on to a store that is created at the first open() and kept for
 * this object's lifetime. Until then, or when no store could be made, the other calls answer with
 * false, zero or an empty value, so callers need no check of their own. close() closes the store
 * without dropping it, and a later open() uses the same one again.
 */
#include "journal/JournalDatabase.h"

namespace Journal {

JournalDatabase::JournalDatabase(int recordLimit)
    : m_recordLimit(recordLimit)
{
}

JournalDatabase::~JournalDatabase() = default;

JournalDatabase::Opening JournalDatabase::open(const QString& path, Access access, Sharing sharing)
{
    if (!m_store) {
        // Tried again at each open() while there is no store; m_noStore receives the reason.
        m_store = JournalStore::create(m_recordLimit, m_noStore);
    }
    if (!m_store) {
        Opening opening;
        opening.message = m_noStore;
        return opening;
    }
    return m_store->open(path, access, sharing);
}

void JournalDatabase::close()
{
    if (m_store) {
        m_store->close();
    }
}

bool JournalDatabase::isOpen() const
{
    return m_store && m_store->isOpen();
}

QString JournalDatabase::path() const
{
    return m_store ? m_store->path() : QString();
}

bool JournalDatabase::add(const Record& record)
{
    return m_store && m_store->add(record);
}

bool JournalDatabase::setImage(const QString& id, const QString& sha256, const QString& copyPath)
{
    return m_store && m_store->setImage(id, sha256, copyPath);
}

bool JournalDatabase::complete(const QString& id, const Ending& ending)
{
    return m_store && m_store->complete(id, ending);
}

QStringList JournalDatabase::closeEarlier(const QString& serial, const QString& id,
                                          const QString& cause)
{
    return m_store ? m_store->closeEarlier(serial, id, cause) : QStringList();
}

QVector<Record> JournalDatabase::records(const Query& query) const
{
    return m_store ? m_store->records(query) : QVector<Record>();
}

Record JournalDatabase::record(const QString& id) const
{
    return m_store ? m_store->record(id) : Record();
}

QVector<Record> JournalDatabase::lastOfEachSerial() const
{
    return m_store ? m_store->lastOfEachSerial() : QVector<Record>();
}

int JournalDatabase::count() const
{
    // Zero can thus mean an empty journal or no store at all.
    return m_store ? m_store->count() : 0;
}

QString JournalDatabase::lastError() const
{
    // Before the first open() there is neither a store nor a reason, so this is empty although
    // add() already returns false.
    return m_store ? m_store->lastError() : m_noStore;
}

} // namespace Journal
