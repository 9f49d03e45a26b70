#include "WorkerRig.h"

#include "uimediator/UpdateWorker.h"

#include <QtTest>

using HidSim::Event;
using HidSim::Mode;
using HidSim::SimDfuTarget;
using Status = WorkerRig::Status;
using DeviceType = WorkerRig::DeviceType;

// The update runs that wait out a device, and the one that finds no image: linked without the
// built-in images, so the catalogue offers none. Each case is a CTest of its own, so the two
// waits run side by side; each waits 3 s for its device rather than the program's 30.
class TestUpdateWaits : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_programWaitMs = UIMediator::UpdateWorker::deviceWaitMs();
        UIMediator::UpdateWorker::setDeviceWaitMs(kDeviceWaitMs);
        m_rig = std::make_unique<WorkerRig>();
    }
    void cleanup()
    {
        m_rig.reset();
        UIMediator::UpdateWorker::setDeviceWaitMs(m_programWaitMs);
    }

    void updateModeNeverAppears();
    void normalModeNeverComesBack();
    void noImageInTheCatalogue();

private:
    static constexpr int kDeviceWaitMs = 3000;
    std::unique_ptr<WorkerRig> m_rig;
    int m_programWaitMs = 0;
};

void TestUpdateWaits::updateModeNeverAppears()
{
    HidSim::SimReceiver& receiver = m_rig->addReceiver(Mode::Normal);
    receiver.setModeSwitchDelayMs(-1); // leaves the bus on the switch and stays away
    QVERIFY(m_rig->mediator->update(DeviceType::TessolinReceiver,
                                    m_rig->writeImage(WorkerRig::kReceiverUpdateProduct, 1000)));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);
    QCOMPARE(m_rig->updateStatuses.join(' '), QStringLiteral("Started Timeout"));
    QCOMPARE(m_rig->mediator->getLastStatus(), Status::Timeout);
    QVERIFY(m_rig->progress.isEmpty());
    QCOMPARE(receiver.dfuTarget().transfersStarted(), 0);
}

void TestUpdateWaits::normalModeNeverComesBack()
{
    HidSim::SimHeadset& headset = m_rig->addHeadset(Mode::Update);
    SimDfuTarget::Faults faults;
    faults.staysAway = true;
    headset.dfuTarget().setFaults(faults);
    QVERIFY(m_rig->mediator->update(DeviceType::TessolinHeadset,
                                    m_rig->writeImage(WorkerRig::kHeadsetUpdateProduct, 20000)));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->updateStatuses.contains(QStringLiteral("Rebooting")),
                             WorkerRig::kRunTimeoutMs);
    // Rebooting is shown, not stored; the device cannot be back, it stays away.
    QCOMPARE(m_rig->mediator->getLastStatus(), Status::Updating);
    QVERIFY(m_rig->mediator->isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);
    QCOMPARE(m_rig->updateStatuses.join(' '), QStringLiteral("Started Updating Rebooting Timeout"));
    QCOMPARE(m_rig->progress.last(), 100);
    QVERIFY(headset.dfuTarget().verified());
    // No post-update report: the headset never came back to take it.
    const QByteArray postUpdate = QByteArray::fromHex("00ce022d00");
    const QVector<QByteArray> writes = WorkerRig::writes(headset.id(), 0);
    QVERIFY(std::none_of(writes.begin(), writes.end(),
                         [&](const QByteArray& w) { return w.startsWith(postUpdate); }));
    QCOMPARE(WorkerRig::sim().count(Event::Close, headset.id()),
             WorkerRig::sim().count(Event::Open, headset.id()));
}

void TestUpdateWaits::noImageInTheCatalogue()
{
    HidSim::SimReceiver& receiver = m_rig->addReceiver(Mode::Update);
    QCOMPARE(m_rig->mediator->getAvailableVersionString(DeviceType::TessolinReceiver), QString());
    QVERIFY(m_rig->mediator->update(DeviceType::TessolinReceiver));
    QTRY_VERIFY_WITH_TIMEOUT(m_rig->ended(), WorkerRig::kRunTimeoutMs);
    QCOMPARE(m_rig->updateStatuses.join(' '), QStringLiteral("Started IOError"));
    // The library was connected and let go again.
    QVERIFY(WorkerRig::sim().count(Event::Open, receiver.id()) > 0);
    QCOMPARE(WorkerRig::sim().count(Event::Close, receiver.id()),
             WorkerRig::sim().count(Event::Open, receiver.id()));
    QCOMPARE(receiver.dfuTarget().transfersStarted(), 0);
}

QTEST_GUILESS_MAIN(TestUpdateWaits)
#include "tst_updatewaits.moc"
