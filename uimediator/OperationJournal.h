#pragma once

#include "journal/JournalService.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

namespace UIMediator {

// The mediator's side of the journal: the record of each update and re-pair it starts, its end
// from the worker's final status, and the update a device was left in when a run did not end.
class OperationJournal {
public:
    // One run's record.
    struct Entry {
        QString id; // empty: no journal
        Journal::JournalService::Ticket committed;
        QString command;
        QString firmwareBefore;
        QString firmwareAsked;
        std::shared_ptr<QElapsedTimer> clock;
    };

    // What a new update knows when it starts.
    struct UpdateStart {
        QString device; // "receiver" or "headset"
        QString serial;
        bool updateMode = false;
        QString firmwareBefore;
        QString firmwareAsked;
        QString imageFile;   // the file sent
        QString imageName;   // "built-in", or the picked file's name
        bool picked = false; // imageFile is the user's (or the journal's copy of it)
    };

    void setService(std::shared_ptr<Journal::JournalService> service);
    Journal::JournalService* service() const { return m_service.get(); }

    Entry beginUpdate(const UpdateStart& start);
    Entry beginRepair(const QString& serial, const QString& firmwareBefore);
    // On the worker's thread, before it touches the device: the record's start is on disk first
    // (bounded, so that a journal another process holds up never holds up the operation).
    static void waitForStart(const Entry& entry);
    // `result` in the command line's words; `finished`: the operation did what it was asked.
    void end(const Entry& entry, const QString& result, bool finished, bool stopped,
             const QString& cause);

    // The record of an update that did not end, when it was the device's last and the image it
    // sent is still there to send again; otherwise an invalid record.
    Journal::Record interruptedUpdate(const QString& serial) const;

private:
    std::shared_ptr<Journal::JournalService> m_service;
};

} // namespace UIMediator
