/*
 * Turns the start and end of each update or re-pair into journal records. A begin call returns an
 * Entry, which the caller keeps: waitForStart uses its ticket, and end uses its id, clock and
 * versions to close the same record. Without a service the Entry is empty and the later calls do
 * nothing, so operations run the same with or without a journal. interruptedUpdate reads the
 * records back.
 */
#include "uimediator/OperationJournal.h"

#include "base/NativeNames.h"
#include "uimediator/MediatorLogging.h"

#include <chrono>
#include <utility>

namespace UIMediator {

namespace {

const QString kUpdate = QStringLiteral("update");
const QString kRepair = QStringLiteral("repair");

// Copies what end() needs later, so that the record need not be read back from the journal.
OperationJournal::Entry entryOf(const Journal::Record& record,
                                const Journal::JournalService::Started& started)
{
    OperationJournal::Entry entry;
    entry.id = started.id;
    entry.committed = started.committed;
    entry.command = record.command;
    entry.firmwareBefore = record.firmwareBefore;
    entry.firmwareAsked = record.firmwareAsked;
    // Shared, so that copies of the Entry measure the same run.
    entry.clock = std::make_shared<QElapsedTimer>();
    entry.clock->start();
    return entry;
}

} // namespace

void OperationJournal::setService(std::shared_ptr<Journal::JournalService> service)
{
    m_service = std::move(service);
}

OperationJournal::Entry OperationJournal::beginUpdate(const UpdateStart& start)
{
    if (!m_service) {
        return Entry();
    }
    Journal::Record record;
    record.command = kUpdate;
    record.device = start.device;
    record.serial = start.serial;
    record.mode = start.updateMode ? QStringLiteral("update") : QStringLiteral("normal");
    record.firmwareBefore = start.firmwareBefore;
    record.firmwareAsked = start.firmwareAsked;
    record.image = start.imageName;
    // The name as the pages show it; the file itself is read by its exact name.
    record.imagePath = start.picked ? NativeNames::readable(start.imageFile) : QString();
    return entryOf(record, m_service->begin(record, start.imageFile));
}

OperationJournal::Entry OperationJournal::beginRepair(const QString& serial,
                                                      const QString& firmwareBefore)
{
    if (!m_service) {
        return Entry();
    }
    Journal::Record record;
    record.command = kRepair;
    record.device = QStringLiteral("receiver");
    record.serial = serial;
    record.mode = QStringLiteral("normal");
    record.firmwareBefore = firmwareBefore;
    return entryOf(record, m_service->begin(record));
}

void OperationJournal::waitForStart(const Entry& entry)
{
    // An Entry made without a journal has no ticket, and waiting on an invalid future is
    // undefined.
    if (!entry.committed.valid()) {
        return;
    }
    // A timeout is only logged; the operation goes ahead although its start may not be on disk
    // yet.
    if (entry.committed.wait_for(std::chrono::milliseconds(Journal::JournalService::kCommitWaitMs))
        != std::future_status::ready) {
        qCWarning(lcUpdate) << "the journal did not take the record's start in time; going on";
    }
}

void OperationJournal::end(const Entry& entry, const QString& result, bool finished, bool stopped,
                           const QString& cause)
{
    if (!m_service || entry.id.isEmpty()) {
        return;
    }
    Journal::Ending ending;
    ending.result = result;
    ending.cause = cause;
    ending.stopped = stopped;
    // Without a clock the duration is -1, since 0 would read as a run that ended at once.
    ending.durationMs = entry.clock ? entry.clock->elapsed() : -1;
    // Otherwise firmwareAfter stays unset, as the run cannot vouch for the version. A finished
    // update from 1.40 to 1.41 records 1.41; a finished re-pair repeats the version it began with,
    // since it sends no firmware.
    if (finished) {
        // An update counts as finished only once the device runs the version sent.
        ending.firmwareAfter = entry.command == kUpdate ? entry.firmwareAsked
                                                        : entry.firmwareBefore;
    }
    m_service->end(entry.id, ending);
}

Journal::Record OperationJournal::interruptedUpdate(const QString& serial) const
{
    if (!m_service || serial.isEmpty()) {
        return Journal::Record();
    }
    // Just the latest record for the serial counts: an unfinished update followed by another
    // recorded run is no longer offered.
    const Journal::Record last = m_service->lastOf(serial);
    if (!last.isUnfinishedUpdate()) {
        return Journal::Record();
    }
    // A picked image is sent again only from the journal's own copy.
    if (!last.isBuiltInImage() && last.imageCopy.isEmpty()) {
        return Journal::Record();
    }
    return last;
}

} // namespace UIMediator
