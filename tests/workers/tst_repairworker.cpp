/*
 * Drives the mediator's re-pair operation against a simulated receiver and checks three records of
 * each run: the status signals, the mediator's last status and the reports logged by the
 * simulator. Each test sets the receiver's pairing behaviour first, then calls repair() and serves
 * events until the rig has seen a final status. Most of them finish in checkPairingEnd(), which
 * covers the second interface and the balance of opens and closes. The tests that stop a run use a
 * receiver that never stops pairing, so the run cannot end by itself before the stop.
 */
#include "WorkerRig.h"

#include <QtTest>

using HidSim::Event;
using HidSim::Fault;
using HidSim::Mode;
using HidSim::SimReceiver;
using Status = WorkerRig::Status;
using DeviceType = WorkerRig::DeviceType;
using Pairing = SimReceiver::Pairing;

// Test data columns are stored as QVariant, which needs these types declared.
Q_DECLARE_METATYPE(Pairing)
Q_DECLARE_METATYPE(Fault)

namespace {

// The first three are compared as written, without padding, in expectedMain(). The pairing end
// goes to the other interface and is compared padded to 64 bytes.
const QByteArray kLeadIn = QByteArray::fromHex("020100");
const QByteArray kPairingStart = QByteArray::fromHex("020800");
const QByteArray kStatusRequest = QByteArray::fromHex("028000");
const QByteArray kPairingEnd = QByteArray::fromHex("03ce022200");

// `pending` is the number of still-pairing answers before the outcome. `failureCode` matters only
// for a failed outcome, and with `answers` false the receiver stays silent.
Pairing pairing(Pairing::Outcome outcome, int pending = 0, quint8 failureCode = 0x08,
                bool answers = true)
{
    Pairing p;
    p.outcome = outcome;
    p.pendingAnswers = pending;
    p.failureCode = failureCode;
    p.answers = answers;
    return p;
}

// No fault: a fault on a call the run never makes.
const Fault kNoFault{Fault::ReadLength, 7, 0};

} // namespace

// The re-pair worker against the simulated receiver: every way a run ends, the signals the
// interface sees and the reports that reached the receiver's two interfaces.
class TestRepairWorker : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void runEnds_data();
    void runEnds();
    void cancelDuringPairing();
    void pollsPauseBetweenRequests();
    void pairingThatNeverEndsMeetsTheLimit();
    void cancelWhilePairingStarts();
    void refused_data();
    void refused();
    void operationsExcludeEachOther();
    void destroyedWhilePairing();
    void versionsReadAgainAfterARun();

private:
    // The reports on the pairing interface: lead-in, pairing start, then status requests.
    static QVector<QByteArray> expectedMain(int statusRequests);
    // The pairing end went to the second interface, after the first was closed.
    void checkPairingEnd(const SimReceiver& receiver, bool expected);

    std::unique_ptr<WorkerRig> m_rig;
};

// Qt Test calls this before each data row as well, so no row sees the devices, events or signals
// of another.
void TestRepairWorker::init()
{
    m_rig = std::make_unique<WorkerRig>();
}

void TestRepairWorker::cleanup()
{
    m_rig.reset();
}

void TestRepairWorker::versionsReadAgainAfterARun()
{
    // With the scanner watching, the mediator answers from the versions read in the background.
    m_rig->scanner().startWatching();
    SimReceiver& receiver = m_rig->addReceiver(Mode::Normal, WorkerRig::version(1, 40));
    // The version is read in the background, so the first questions may come too early; the macro
    // keeps serving events until the answer is there.
    QTRY_COMPARE(m_rig->mediator->getVersionString(DeviceType::TessolinReceiver),
                 QStringLiteral("1.40"));
    // Counted once the first version has arrived, so the reports that read it are in the number
    // and any later one would show.
    const int asked = WorkerRig::writes(receiver.id(), SimReceiver::kMainInterface).size();
    // What the device answers changes without it leaving the bus: the questions of many ticks
    // still get the version read when it appeared, and nothing is sent to it.
    receiver.setFirmware(WorkerRig::version(1, 42));
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(m_rig->mediator->getVersionString(DeviceType::TessolinReceiver),
                 QStringLiteral("1.40"));
        // Serves events between the questions, about 200 ms over the 20 rounds, which gives the
        // background work a chance to send something if it were going to.
        QTest::qWait(10);
    }
    QCOMPARE(WorkerRig::writes(receiver.id(), SimReceiver::kMainInterface).size(), asked);
    // After an operation the devices are asked again.
    QVERIFY(m_rig->mediator->repair());
    // How the run ends does not matter here, only that it has ended: the new version must show up
    // after any operation.
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);
    QTRY_COMPARE(m_rig->mediator->getVersionString(DeviceType::TessolinReceiver),
                 QStringLiteral("1.42"));
}

// expectedMain(1) is three reports: lead-in, pairing start and one status request.
QVector<QByteArray> TestRepairWorker::expectedMain(int statusRequests)
{
    QVector<QByteArray> out{kLeadIn, kPairingStart};
    for (int i = 0; i < statusRequests; ++i) {
        out.append(kStatusRequest);
    }
    return out;
}

// A failed check in here returns only from this function. The test is marked as failed, but its
// caller goes on.
void TestRepairWorker::checkPairingEnd(const SimReceiver& receiver, bool expected)
{
    // Comparing the whole list also catches a pairing end that is sent twice, or one sent when
    // none is due.
    const QVector<QByteArray> aux = WorkerRig::writes(receiver.id(), SimReceiver::kAuxInterface);
    QCOMPARE(aux,
             expected ? QVector<QByteArray>{kPairingEnd.leftJustified(64, '\0')}
                      : QVector<QByteArray>());
    if (expected) {
        const QVector<Event> events = WorkerRig::sim().events();
        int mainClosed = -1;
        int auxOpened = -1;
        for (int i = 0; i < events.size(); ++i) {
            const Event& e = events[i];
            if (e.device != receiver.id()) {
                continue;
            }
            // Keeps the last close of the pairing interface, while the branch below keeps the
            // first open of the second one. Closes at 4 and 9 with an open at 6 would fail, since
            // 9 is not below 6.
            if (e.type == Event::Close && e.interfaceIndex == SimReceiver::kMainInterface) {
                mainClosed = i;
            }
            if (e.type == Event::Open && e.interfaceIndex == SimReceiver::kAuxInterface
                && auxOpened < 0) {
                auxOpened = i;
            }
        }
        // Needed because -1 would pass the next comparison. A second interface that was never
        // opened fails there by itself: no index from 0 up is below -1.
        QVERIFY(mainClosed >= 0);
        QVERIFY2(mainClosed < auxOpened, "the pairing interface is closed before the second opens");
    }
    // As many closes as opens on this receiver: no handle is left open, whichever way the run
    // ended.
    QCOMPARE(WorkerRig::sim().count(Event::Close, receiver.id()),
             WorkerRig::sim().count(Event::Open, receiver.id()));
}

void TestRepairWorker::runEnds_data()
{
    QTest::addColumn<Pairing>("behaviour");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<Status>("final");
    // Whether Repairing is expected between Started and the final status. The rows that break off
    // at the opening, the lead-in or the pairing start never get that far.
    QTest::addColumn<bool>("repairing");
    // Reports that were cut short count too: a lead-in that fails gives 1, not 0.
    QTest::addColumn<int>("writes"); // reports written to the pairing interface
    QTest::addColumn<bool>("pairingEnd");

    const Pairing paired = pairing(Pairing::Paired);
    QTest::newRow("receiver cannot be opened")
        << paired << Fault{Fault::OpenFails, 0, 1} << Status::IOError << false << 0 << false;
    QTest::newRow("lead-in not fully written")
        << paired << Fault{Fault::ShortWrite, 1, 1} << Status::IOError << false << 1 << false;
    // The count of -1 makes runEnds() add the fault from inside a write handler. Added before the
    // run, it would already hit the lead-in, as in the row above.
    QTest::newRow("pairing start not fully written")
        << paired << Fault{Fault::ShortWrite, 1, -1} << Status::IOError << false << 2 << false;
    // Three writes: lead-in, pairing start and the one request that gets no answer. Repairing is
    // expected all the same, because it does not wait for the first answer.
    QTest::newRow("no answer within 1000 ms") << pairing(Pairing::Paired, 0, 0x08, false)
                                              << kNoFault << Status::IOError << true << 3 << false;
    QTest::newRow("answer of another length")
        << paired << Fault{Fault::ReadLength, 5, 1} << Status::IOError << true << 3 << false;
    QTest::newRow("0x40 at the first answer")
        << paired << kNoFault << Status::Finished << true << 3 << false;
    // Lead-in and pairing start, three requests answered with still pairing and a fourth answered
    // with 0x40: 2 + 3 + 1 = 6.
    QTest::newRow("0x40 after three still-pairing answers")
        << pairing(Pairing::Paired, 3) << kNoFault << Status::Finished << true << 6 << false;
    // One still-pairing answer, then the failure: 2 + 1 + 1 = 4. When the receiver reports a
    // failure the pairing end is expected; after a success or an I/O error it is not.
    QTest::newRow("0x08") << pairing(Pairing::Failed, 1, 0x08) << kNoFault << Status::Failed << true
                          << 4 << true;
    QTest::newRow("0x20") << pairing(Pairing::Failed, 0, 0x20) << kNoFault << Status::Failed << true
                          << 3 << true;
}

void TestRepairWorker::runEnds()
{
    QFETCH(Pairing, behaviour);
    QFETCH(Fault, fault);
    QFETCH(Status, final);
    QFETCH(bool, repairing);
    QFETCH(int, writes);
    QFETCH(bool, pairingEnd);

    SimReceiver& receiver = m_rig->addReceiver(Mode::Normal);
    receiver.setPairing(behaviour);
    // A short write of every report from the second on: the lead-in gets through.
    if (fault.kind == Fault::ShortWrite && fault.count == -1) {
        // Takes the place of the receiver's own handler, so nothing is answered. That is enough
        // here, because the run has to end at the pairing start, before it reads an answer.
        receiver.setWriteHandler(Mode::Normal, SimReceiver::kMainInterface,
                                 [](HidSim::Port& port, const QByteArray& report) {
                                     if (report.startsWith(kLeadIn)) {
                                         WorkerRig::sim().addFault(port.device(),
                                                                   port.interfaceIndex(),
                                                                   Fault{Fault::ShortWrite, 1, -1});
                                     }
                                 });
    } else if (fault.count > 0) {
        // kNoFault has a count of 0 and so reaches neither branch.
        WorkerRig::sim().addFault(receiver.id(), SimReceiver::kMainInterface, fault);
    }

    QVERIFY(m_rig->mediator->repair());
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);
    // By the time the final signal is seen, the mediator must already be free for another
    // operation.
    QVERIFY(!m_rig->mediator->isRunning());

    QCOMPARE(m_rig->final, final);
    QCOMPARE(m_rig->mediator->getLastStatus(), final);
    // Compared as one text, for example "Started Repairing Finished", so a missing, doubled or
    // swapped status fails.
    const QString seen = repairing ? QStringLiteral("Started Repairing ")
                                   : QStringLiteral("Started ");
    QCOMPARE(m_rig->repairStatuses.join(' '), seen + WorkerRig::name(final));
    // The error page names what broke off; a failed pairing has a page of its own.
    QCOMPARE(m_rig->mediator->failureCause().isEmpty(), final != Status::IOError);
    QCOMPARE(m_rig->updateStatuses, QStringList());
    // True for an empty list as well, but the status comparison above has already shown that
    // signals arrived.
    QVERIFY(std::all_of(m_rig->types.begin(), m_rig->types.end(),
                        [](DeviceType t) { return t == DeviceType::TessolinReceiver; }));

    const QVector<QByteArray> main = WorkerRig::writes(receiver.id(), SimReceiver::kMainInterface);
    QCOMPARE(main.size(), writes);
    // The first two writes are lead-in and pairing start, so 6 writes mean 4 requests. For runs
    // that broke off earlier, only the number of writes is checked.
    if (repairing) {
        QCOMPARE(main, expectedMain(writes - 2));
    }
    checkPairingEnd(receiver, pairingEnd);
}

// While the receiver keeps pairing, the worker asks again only after its pause: it never spins on
// a receiver that answers at once.
void TestRepairWorker::pollsPauseBetweenRequests()
{
    SimReceiver& receiver = m_rig->addReceiver(Mode::Normal);
    receiver.setPairing(pairing(Pairing::StillPairing));
    QVERIFY(m_rig->mediator->repair());
    constexpr int kRequests = 6;
    // Reads the simulator's log afresh at each call, so the wait below sees the requests as they
    // come in.
    const auto requests = [&] {
        QVector<qint64> times;
        for (const Event& e :
             WorkerRig::sim().events(Event::Write, receiver.id(), SimReceiver::kMainInterface)) {
            // The expected request is padded with zeros to the length of the logged report, so the
            // match holds with or without padding in the log.
            if (e.data == kStatusRequest.leftJustified(e.data.size(), '\0')) {
                times.append(e.timeUs);
            }
        }
        return times;
    };
    // Six requests give at least five gaps to measure.
    QTRY_VERIFY_WITH_TIMEOUT(requests().size() >= kRequests, WorkerRig::kRunTimeoutMs);
    QVERIFY(m_rig->mediator->cancel());

    // Read again after the cancel, so a request made since the wait ended is measured too.
    const QVector<qint64> times = requests();
    for (int i = 1; i < times.size(); ++i) {
        // 100 ms between two requests, less a little for the clock's granularity.
        QVERIFY2(times[i] - times[i - 1] >= 95000,
                 qPrintable(QStringLiteral("requests %1 and %2 only %3 us apart")
                                .arg(i - 1)
                                .arg(i)
                                .arg(times[i] - times[i - 1])));
    }
}

void TestRepairWorker::cancelDuringPairing()
{
    SimReceiver& receiver = m_rig->addReceiver(Mode::Normal);
    receiver.setPairing(pairing(Pairing::StillPairing));
    QVERIFY(m_rig->mediator->repair());
    // The signal travels through the event loop, so the worker may be further on by now. The
    // status still reads Repairing, because this receiver never gives another answer.
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->repairStatuses.contains(QStringLiteral("Repairing")),
                             WorkerRig::kRunTimeoutMs);
    QCOMPARE(m_rig->mediator->getLastStatus(), Status::Repairing);

    QVERIFY(m_rig->mediator->cancel());
    // No events are served between the cancel and this line: the mediator must count as stopped as
    // soon as cancel() returns, although the Canceled signal is still to come.
    QVERIFY(!m_rig->mediator->isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);
    QCOMPARE(m_rig->repairStatuses.join(' '), QStringLiteral("Started Repairing Canceled"));
    QCOMPARE(m_rig->mediator->getLastStatus(), Status::Canceled);
    const QVector<QByteArray> main = WorkerRig::writes(receiver.id(), SimReceiver::kMainInterface);
    // Even a cancel right after Repairing must find at least one request made. How many there are
    // depends on timing, so the expected list is built from the actual size: 5 reports must be
    // lead-in, pairing start and 3 requests.
    QVERIFY(main.size() >= 3);
    QCOMPARE(main, expectedMain(main.size() - 2));
    checkPairingEnd(receiver, true);
}

// A receiver that answers "still pairing" for ever ends as a failed pairing once the limit has
// passed: the window is not held for good.
void TestRepairWorker::pairingThatNeverEndsMeetsTheLimit()
{
    // The default limit is as long as the rig's own wait, so a run left at it could fail the test
    // by time alone. It is shortened before the run starts.
    QCOMPARE(m_rig->mediator->repairTimeLimitMs(), 120000);
    m_rig->mediator->setRepairTimeLimitMs(700);
    SimReceiver& receiver = m_rig->addReceiver(Mode::Normal);
    receiver.setPairing(pairing(Pairing::StillPairing));
    // Started before repair(), so the measured time includes the whole run and cannot fall short
    // of the limit unless the run ended early.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(m_rig->mediator->repair());
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);
    QVERIFY(clock.elapsed() >= 700);
    // Reaching the limit is reported as Failed, not as Timeout, and like any failed pairing it is
    // followed by the pairing end.
    QCOMPARE(m_rig->repairStatuses.join(' '), QStringLiteral("Started Repairing Failed"));
    QCOMPARE(m_rig->mediator->getLastStatus(), Status::Failed);
    const QVector<QByteArray> main = WorkerRig::writes(receiver.id(), SimReceiver::kMainInterface);
    QVERIFY(main.size() >= 3);
    QCOMPARE(main, expectedMain(main.size() - 2));
    checkPairingEnd(receiver, true);
}

// A stop request that comes before the pairing has started still stops a receiver that would
// pair forever.
void TestRepairWorker::cancelWhilePairingStarts()
{
    SimReceiver& receiver = m_rig->addReceiver(Mode::Normal);
    receiver.setPairing(pairing(Pairing::StillPairing));
    // The worker is held in its pairing-start report, before it can say Repairing, until the stop
    // request has been stored.
    const auto held = m_rig->holdReport(receiver, Mode::Normal, SimReceiver::kMainInterface,
                                        kPairingStart, Status::Canceled);
    QVERIFY(m_rig->mediator->repair());
    // Waiting for the flag ensures that the worker is inside the pairing-start write, so the
    // cancel cannot come before the lead-in or after Repairing.
    QTRY_VERIFY_WITH_TIMEOUT(held->load(), WorkerRig::kRunTimeoutMs);

    // Storing Canceled is what releases the held write. The receiver then takes the pairing start,
    // so it really is pairing when the worker goes on.
    QVERIFY(m_rig->mediator->cancel());
    QVERIFY(!m_rig->mediator->isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);
    QCOMPARE(m_rig->repairStatuses.join(' '), QStringLiteral("Started Canceled"));
    QCOMPARE(m_rig->mediator->getLastStatus(), Status::Canceled);
    // The pairing end is due although Repairing was never announced: what counts is that the
    // receiver got the pairing start.
    checkPairingEnd(receiver, true);
}

// A re-pair needs exactly one receiver, in normal mode. Each row breaks that in one way.
void TestRepairWorker::refused_data()
{
    QTest::addColumn<QStringList>("plugged");
    QTest::newRow("no device") << QStringList();
    QTest::newRow("only a headset") << QStringList{"H"};
    QTest::newRow("receiver in update mode") << QStringList{"RU"};
    QTest::newRow("two receivers") << QStringList{"R", "R"};
}

void TestRepairWorker::refused()
{
    QFETCH(QStringList, plugged);
    m_rig->plug(plugged);
    QVERIFY(!m_rig->mediator->repair());
    m_rig->checkRefused();
    // Counted over all devices: the refusal must come from what is plugged in, without opening
    // anything.
    QCOMPARE(WorkerRig::sim().count(Event::Open), 0);
}

void TestRepairWorker::operationsExcludeEachOther()
{
    SimReceiver& receiver = m_rig->addReceiver(Mode::Normal);
    HidSim::SimHeadset& headset = m_rig->addHeadset(Mode::Normal);
    receiver.setPairing(pairing(Pairing::StillPairing));
    QVERIFY(m_rig->mediator->repair());
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->repairStatuses.contains(QStringLiteral("Repairing")),
                             WorkerRig::kRunTimeoutMs);

    // None of these calls may disturb the run in progress, and the headset is refused although it
    // is not the device being paired.
    QVERIFY(!m_rig->mediator->repair());
    QVERIFY(!m_rig->mediator->update(DeviceType::TessolinHeadset));
    QVERIFY(!m_rig->mediator->update(DeviceType::TessolinReceiver));
    QVERIFY(!m_rig->mediator->canUpdate(DeviceType::TessolinHeadset));
    // Only the headset is counted, since the worker holds the receiver open at this point.
    QCOMPARE(WorkerRig::sim().count(Event::Open, headset.id()), 0);
    QCOMPARE(m_rig->mediator->getLastStatus(), Status::Repairing);
    QVERIFY(m_rig->mediator->cancel());
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);
    QCOMPARE(m_rig->updateStatuses, QStringList());

    // With the re-pair over, an update runs, and a re-pair is refused while it does.
    m_rig->final = Status::None;
    QVERIFY(m_rig->mediator->update(DeviceType::TessolinHeadset,
                                    m_rig->writeImage(WorkerRig::kHeadsetUpdateProduct, 20000)));
    // Asked straight after update() has returned, with no events served, so the refusal cannot
    // depend on a signal having arrived.
    QVERIFY(!m_rig->mediator->repair());
    // This wait works only because `final` was set back to None above. With Canceled still in it,
    // ended() would be true at once.
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);
    QCOMPARE(m_rig->updateStatuses.join(' '),
             QStringLiteral("Started Updating Rebooting Finished"));
    // Still the three signals of the first run: the refused re-pairs, before and during the
    // update, added none.
    QCOMPARE(m_rig->repairStatuses.join(' '), QStringLiteral("Started Repairing Canceled"));
    // Seen from the receiver as well: only the first re-pair ever sent it a pairing start.
    QCOMPARE(receiver.pairingStarts(), 1);
}

void TestRepairWorker::destroyedWhilePairing()
{
    SimReceiver& receiver = m_rig->addReceiver(Mode::Normal);
    receiver.setPairing(pairing(Pairing::StillPairing));
    QVERIFY(m_rig->mediator->repair());
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->repairStatuses.contains(QStringLiteral("Repairing")),
                             WorkerRig::kRunTimeoutMs);

    // The destructor has to stop the worker and wait for it, because the check below runs at once
    // and serves no events. From here on the rig has no mediator; cleanup() resets the empty
    // pointer again without effect.
    m_rig->mediator.reset();
    // Stopped as a cancel stops it: the pairing end was sent and nothing is left open.
    checkPairingEnd(receiver, true);
}

// The guiless main makes a QCoreApplication: there is an event loop for the queued signals, and no
// display is needed.
QTEST_GUILESS_MAIN(TestRepairWorker)
#include "tst_repairworker.moc"
