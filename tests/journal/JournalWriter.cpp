// A second process for the journal's tests: adds records to a journal file one by one and says
// each one's id on standard output once it is committed.
//   journal-writer PATH COUNT SERIAL [shared|private]
#include "journal/JournalDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QUuid>

#include <cstdio>

// Exit codes tell the caller what went wrong: 1 for missing arguments, 2 when the journal cannot
// be opened, 3 when a write fails.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: journal-writer PATH COUNT SERIAL [shared|private]\n");
        return 1;
    }
    Journal::JournalDatabase db;
    // value() gives an empty string when the argument is absent, so a missing or different word
    // means Private.
    const auto sharing = args.value(4) == QLatin1String("shared")
        ? Journal::JournalDatabase::Sharing::Shared
        : Journal::JournalDatabase::Sharing::Private;
    const auto opening = db.open(args[1], Journal::JournalDatabase::Access::ReadWrite, sharing);
    if (!opening.isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(opening.message));
        return 2;
    }
    const int count = args[2].toInt();
    std::printf("open\n");
    // Standard output to a pipe is buffered in blocks, so without the flush the parent would not
    // see the line in time.
    std::fflush(stdout);
    // A negative count runs until the process is killed or a write fails. Text that is not a
    // number reads as 0 and adds nothing.
    for (int i = 0; count < 0 || i < count; ++i) {
        Journal::Record r;
        r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        r.started = QDateTime::currentDateTimeUtc();
        r.command = QStringLiteral("update");
        r.device = QStringLiteral("receiver");
        r.serial = args[3];
        r.firmwareBefore = QStringLiteral("1.40");
        r.firmwareAsked = QStringLiteral("1.41");
        if (!db.add(r)) {
            std::fprintf(stderr, "%s\n", qPrintable(db.lastError()));
            return 3;
        }
        Journal::Ending e;
        e.result = QStringLiteral("updated");
        e.firmwareAfter = QStringLiteral("1.41");
        if (!db.complete(r.id, e)) {
            std::fprintf(stderr, "%s\n", qPrintable(db.lastError()));
            return 3;
        }
        // Printed after both writes have succeeded. A process killed just before this line can
        // leave a finished record whose id was not printed.
        std::printf("%s\n", qPrintable(r.id));
        std::fflush(stdout);
    }
    return 0;
}
