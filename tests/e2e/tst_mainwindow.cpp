#include "app/Application.h"
#include "app/Registration.h"
#include "app/Startup.h"
#include "hidsim/HidSim.h"
#include "hidsim/SimHeadset.h"
#include "hidsim/SimReceiver.h"
#include "tests/support/MockLogind.h"
#include "uimediator/UIFirmwareUpdateMediator.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <thread>
#include <vector>

using HidSim::Event;
using HidSim::Mode;
using HidSim::SimDfuTarget;
using HidSim::SimReceiver;
using Mediator = UIMediator::UIFirmwareUpdateMediator;
using Status = Mediator::Status;
using DeviceType = Mediator::DeviceType;

Q_DECLARE_METATYPE(DeviceType)

namespace {
// Generous: a whole built-in image crosses a link of one report per millisecond, and the suite
// also runs under the sanitizers on a loaded machine.
constexpr int kRunTimeoutMs = 240000;
constexpr int kPageTimeoutMs = 20000;
constexpr int kTickMs = 200; // the pages' polling interval
const QString kLogind = QString::fromLatin1(MockLogind::kService);
const QString kReceiverText = QStringLiteral("Please keep your receiver plugged in during the\nentire process.");
const QString kHeadsetText = QStringLiteral("Please keep your headset plugged in during the\nentire process.");

Version version(int major, int minor)
{
    return Version(Version::makeNumber(quint8(major), quint8(minor), 0), 0);
}
} // namespace

// The real main window with the real mediator over the simulated devices, on the X server of the
// test command, driven with mouse clicks on the window. Sleep is held through a mock logind on a
// private bus that stands in for the system bus.
class TestMainWindow : public QObject {
    Q_OBJECT

public:
    explicit TestMainWindow(Application& app)
        : m_app(app)
        , m_mediator(qobject_cast<Mediator*>(app.firmwareUpdateMediator()))
    {
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowIsFixed();
    void noDeviceIgnoresClicks();
    void oneReceiver();
    void severalDevices_data();
    void severalDevices();
    void unplugReturnsToWelcomeAtTheNextTick();
    void plugAndUnplugShowWithOneEnumerationEach();
    void updateNotNeededStartsNothing();
    void fullUpdate_data();
    void fullUpdate();
    void updateFails_data();
    void updateFails();
    void repairEnds_data();
    void repairEnds();
    void closeRefusedWhileRunning();
    // Last: it leaves the mediator's last status set, which earlier cases expect unset.
    void guiThreadNeverCallsHidapi();

public slots:
    // Notes each page as the stack shows it.
    void pageChanged();

private:
    SimReceiver& addReceiver(const Version& firmware = version(1, 40));
    HidSim::SimHeadset& addHeadset(const Version& firmware = version(1, 40));
    HidSim::SimDevice& addDevice(DeviceType type);

    QQuickItem* page() const;
    QString pageName() const;
    QQuickItem* item(const char* name) const;
    QString text(const char* name) const;
    bool shown(const char* name) const;
    // A left click with real mouse events at the item's centre in the window.
    void click(QQuickItem* target);
    void clickItem(const char* name);
    // Opens the device page of the one device of the type from the welcome page.
    bool openDevicePage(DeviceType type);

    // Waits until the progress page has given way to the page of the run's outcome.
    bool runEnded();
    bool closeButtonShown() const;
    QStringList inhibitors();
    // What an operation switches off while it runs: a close is refused, the window manager is told
    // there is no close function, and sleep is held off.
    void checkHeldOff();
    void checkRestored();

    Application& m_app;
    Mediator* m_mediator;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;
    std::vector<std::unique_ptr<HidSim::SimDevice>> m_devices;
    int m_serial = 0;
    QStringList m_pages;
    int m_enumerationsFrom = 0;
    MockLogind m_mock;
};

void TestMainWindow::initTestCase()
{
    QVERIFY(m_mediator);
    QString error;
    QVERIFY2(m_mock.startBus(&error), qPrintable(error));
    QVERIFY2(m_mock.startLogind(&error), qPrintable(error));
}

void TestMainWindow::init()
{
    HidSim::Simulator::instance().reset();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    prepareEngine(*m_engine, m_app);
    m_engine->load(QUrl(QStringLiteral("qrc:/main.qml")));
    QCOMPARE(m_engine->rootObjects().size(), 1);
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QCOMPARE(pageName(), QStringLiteral("welcomePage"));
    auto* stack = m_window->findChild<QQuickItem*>(QStringLiteral("stack"));
    QVERIFY(stack);
    QVERIFY(connect(stack, SIGNAL(currentItemChanged()), this, SLOT(pageChanged())));
    m_pages.clear();
}

void TestMainWindow::pageChanged()
{
    QString entry = pageName();
    if (entry == QLatin1String("progressPage")) {
        entry += shown("busyIndicator") ? QStringLiteral(" busy") : QString();
        entry += shown("gauge") ? QStringLiteral(" gauge") : QString();
        entry += QStringLiteral(", ") + text("statusLabel");
    } else {
        entry += QStringLiteral(" after %1 enumerations")
                     .arg(HidSim::Simulator::instance().count(Event::Enumerate) - m_enumerationsFrom);
    }
    m_pages.append(entry);
}

void TestMainWindow::cleanup()
{
    if (m_mediator->isRunning()) {
        m_mediator->cancel();
    }
    // The final status of a cancelled run still arrives queued; let it reach the window first.
    QTRY_VERIFY_WITH_TIMEOUT(!m_mediator->isRunning(), kRunTimeoutMs);
    QCoreApplication::processEvents();
    m_engine.reset();
    m_window = nullptr;
    HidSim::Simulator::instance().reset();
    m_devices.clear();
}

SimReceiver& TestMainWindow::addReceiver(const Version& firmware)
{
    auto receiver = std::make_unique<SimReceiver>(QStringLiteral("RX-%1").arg(++m_serial), firmware);
    receiver->setModeSwitchDelayMs(300);
    receiver->plug();
    SimReceiver& ref = *receiver;
    m_devices.push_back(std::move(receiver));
    return ref;
}

HidSim::SimHeadset& TestMainWindow::addHeadset(const Version& firmware)
{
    auto headset = std::make_unique<HidSim::SimHeadset>(QStringLiteral("HS-%1").arg(++m_serial), firmware);
    headset->setModeSwitchDelayMs(300);
    headset->plug();
    HidSim::SimHeadset& ref = *headset;
    m_devices.push_back(std::move(headset));
    return ref;
}

HidSim::SimDevice& TestMainWindow::addDevice(DeviceType type)
{
    if (type == DeviceType::TessolinHeadset) {
        return addHeadset();
    }
    return addReceiver();
}

QQuickItem* TestMainWindow::page() const
{
    auto* stack = m_window->findChild<QQuickItem*>(QStringLiteral("stack"));
    return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
}

QString TestMainWindow::pageName() const
{
    QQuickItem* current = page();
    return current ? current->objectName() : QString();
}

QQuickItem* TestMainWindow::item(const char* name) const
{
    QQuickItem* current = page();
    return current ? current->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
}

QString TestMainWindow::text(const char* name) const
{
    QQuickItem* found = item(name);
    return found ? found->property("text").toString() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

bool TestMainWindow::shown(const char* name) const
{
    QQuickItem* found = item(name);
    return found && found->isVisible();
}

void TestMainWindow::click(QQuickItem* target)
{
    QVERIFY(target);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void TestMainWindow::clickItem(const char* name)
{
    QVERIFY2(shown(name), name);
    click(item(name));
}

bool TestMainWindow::openDevicePage(DeviceType type)
{
    const bool receiver = type == DeviceType::TessolinReceiver;
    const char* button = receiver ? "receiverButton" : "headsetButton";
    const QString target = receiver ? QStringLiteral("receiverPage") : QStringLiteral("headsetPage");
    const bool ready = QTest::qWaitFor(
        [&] { return pageName() == QLatin1String("welcomePage") && item(button) && item(button)->isEnabled(); },
        kPageTimeoutMs);
    if (!ready) {
        return false;
    }
    click(item(button));
    return QTest::qWaitFor([&] { return pageName() == target; }, kPageTimeoutMs);
}

bool TestMainWindow::runEnded()
{
    return QTest::qWaitFor([&] { return pageName() != QLatin1String("progressPage"); }, kRunTimeoutMs);
}

bool TestMainWindow::closeButtonShown() const
{
    return m_window->flags().testFlag(Qt::WindowCloseButtonHint);
}

QStringList TestMainWindow::inhibitors()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kLogind, QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("ListInhibitors"));
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        return {QStringLiteral("<no answer>")};
    }
    QStringList list;
    const QDBusArgument argument = reply.arguments().constFirst().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QString what, who, why, mode;
        uint uid = 0;
        uint pid = 0;
        argument.beginStructure();
        argument >> what >> who >> why >> mode >> uid >> pid;
        argument.endStructure();
        list.append(what + QLatin1Char(' ') + mode);
    }
    argument.endArray();
    return list;
}

void TestMainWindow::checkHeldOff()
{
    QVERIFY(m_mediator->isRunning());
    QVERIFY(!closeButtonShown());
    QCOMPARE(inhibitors(), QStringList{QStringLiteral("sleep:idle block")});
    QVERIFY(!m_window->close());
    QVERIFY(m_window->isVisible());
}

void TestMainWindow::checkRestored()
{
    QVERIFY(!m_mediator->isRunning());
    QVERIFY(closeButtonShown());
    QTRY_COMPARE_WITH_TIMEOUT(inhibitors(), QStringList(), 10000);
}

void TestMainWindow::windowIsFixed()
{
    QCOMPARE(m_window->size(), QSize(540, 440));
    QCOMPARE(m_window->minimumSize(), QSize(540, 440));
    QCOMPARE(m_window->maximumSize(), QSize(540, 440));
    QCOMPARE(m_window->title(), QStringLiteral("Pellora - Headset Pairing & Update Utility"));
    QVERIFY(closeButtonShown());
    QVERIFY(!m_window->flags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(inhibitors(), QStringList());
}

void TestMainWindow::noDeviceIgnoresClicks()
{
    HidSim::Simulator& sim = HidSim::Simulator::instance();
    QVERIFY(!item("receiverButton")->isEnabled());
    QVERIFY(!item("headsetButton")->isEnabled());
    click(item("receiverButton"));
    click(item("headsetButton"));
    // Two ticks later the welcome page is still the page shown, and nothing was enumerated.
    const int before = sim.count(Event::Enumerate);
    QTest::qWait(2 * kTickMs + kTickMs / 2);
    QCOMPARE(sim.count(Event::Enumerate), before);
    QCOMPARE(pageName(), QStringLiteral("welcomePage"));
    QCOMPARE(text("message"),
             QStringLiteral("Please connect a product to start. Headset\nshould be connected via USB cable to update."));
    QCOMPARE(m_mediator->getLastStatus(), Status::None);
}

void TestMainWindow::oneReceiver()
{
    addReceiver();
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    QTRY_COMPARE_WITH_TIMEOUT(text("versionLabel"), QStringLiteral("Firmware Version: 1.40"), kPageTimeoutMs);
    QCOMPARE(text("availableLabel"), QStringLiteral("1.41 available"));
    QVERIFY(shown("availableLabel"));
    QVERIFY(shown("repairButton"));
    QVERIFY(shown("updateButton"));
    QVERIFY(!shown("firstDoneButton"));
    QVERIFY(!shown("secondDoneButton"));

    const QImage shot = m_window->grabWindow();
    QVERIFY(!shot.isNull());
    QCOMPARE(shot.size(), QSize(540, 440));
    QCOMPARE(QColor(shot.pixel(2, shot.height() / 2)), QColor(128, 79, 249));
    // The back arrow is drawn white over the window's colour, nothing of its black source left.
    QQuickItem* back = item("backButton");
    QVERIFY(back);
    const QRect arrow = back->mapRectToScene(QRectF(0, 0, back->width(), back->height())).toRect();
    bool white = false;
    bool dark = false;
    for (int y = arrow.top(); y <= arrow.bottom(); ++y) {
        for (int x = arrow.left(); x <= arrow.right(); ++x) {
            const QColor pixel(shot.pixel(x, y));
            white = white || pixel == QColor(Qt::white);
            dark = dark || pixel.lightness() < QColor(128, 79, 249).lightness() - 10;
        }
    }
    QVERIFY(white);
    QVERIFY(!dark);
    const QString file = QDir::current().absoluteFilePath(QStringLiteral("e2e-receiver-page.png"));
    QVERIFY2(shot.save(file), qPrintable(file));

    clickItem("backButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("welcomePage"), kPageTimeoutMs);
}

void TestMainWindow::severalDevices_data()
{
    QTest::addColumn<DeviceType>("type");
    QTest::newRow("receivers") << DeviceType::TessolinReceiver;
    QTest::newRow("headsets") << DeviceType::TessolinHeadset;
}

void TestMainWindow::severalDevices()
{
    QFETCH(DeviceType, type);
    addDevice(type);
    HidSim::SimDevice& second = addDevice(type);
    const bool receiver = type == DeviceType::TessolinReceiver;
    const char* button = receiver ? "receiverButton" : "headsetButton";
    QTRY_VERIFY_WITH_TIMEOUT(item(button) && item(button)->isEnabled(), kPageTimeoutMs);
    clickItem(button);
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("multiDevicePage"), kPageTimeoutMs);
    QCOMPARE(page()->property("deviceType").toInt(), int(type));
    QCOMPARE(text("title"), receiver ? QStringLiteral("You have more than one\nreceiver plugged in...")
                                     : QStringLiteral("You have more than one\nheadset plugged in..."));

    clickItem("tryAgainButton");
    QCOMPARE(pageName(), QStringLiteral("multiDevicePage"));

    second.unplug();
    // The device list follows the unplug within a few milliseconds, not at the click.
    QTRY_COMPARE_WITH_TIMEOUT(m_mediator->count(type), 1, kPageTimeoutMs);
    clickItem("tryAgainButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), receiver ? QStringLiteral("receiverPage") : QStringLiteral("headsetPage"),
                              kPageTimeoutMs);
}

void TestMainWindow::unplugReturnsToWelcomeAtTheNextTick()
{
    SimReceiver& receiver = addReceiver();
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    QTRY_VERIFY_WITH_TIMEOUT(shown("updateButton"), kPageTimeoutMs);
    m_pages.clear();
    m_enumerationsFrom = HidSim::Simulator::instance().count(Event::Enumerate);
    receiver.unplug();
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(!m_pages.isEmpty(), kPageTimeoutMs);
    // The unplug's notification brings one enumeration; the page's next tick reads the new list
    // and navigates, and the welcome page asks the same list again: no enumeration of their own.
    QCOMPARE(m_pages, QStringList{QStringLiteral("welcomePage after 1 enumerations")});
    QVERIFY2(clock.elapsed() < 3 * kTickMs, qPrintable(QString::number(clock.elapsed())));
}

void TestMainWindow::plugAndUnplugShowWithOneEnumerationEach()
{
    HidSim::Simulator& sim = HidSim::Simulator::instance();
    QTest::qWait(kTickMs);
    const int before = sim.count(Event::Enumerate);
    QElapsedTimer clock;
    clock.start();
    SimReceiver& receiver = addReceiver();
    QTRY_VERIFY_WITH_TIMEOUT(item("receiverButton")->isEnabled(), kPageTimeoutMs);
    QVERIFY2(clock.elapsed() < 3 * kTickMs, qPrintable(QString::number(clock.elapsed())));
    // Ticks in between cost nothing: still the one enumeration of the plug.
    QTest::qWait(2 * kTickMs);
    QCOMPARE(sim.count(Event::Enumerate), before + 1);

    clock.restart();
    receiver.unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!item("receiverButton")->isEnabled(), kPageTimeoutMs);
    QVERIFY2(clock.elapsed() < 3 * kTickMs, qPrintable(QString::number(clock.elapsed())));
    QTest::qWait(2 * kTickMs);
    QCOMPARE(sim.count(Event::Enumerate), before + 2);
}

void TestMainWindow::guiThreadNeverCallsHidapi()
{
    // The GUI thread's every call into the simulated hidapi is noted from here on: pages shown,
    // versions shown, a plug and an unplug, an update with both mode switches and a re-pair.
    HidSim::Simulator& sim = HidSim::Simulator::instance();
    sim.watchThread(std::this_thread::get_id());
    SimReceiver& receiver = addReceiver();
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    QTRY_COMPARE_WITH_TIMEOUT(text("versionLabel"), QStringLiteral("Firmware Version: 1.40"), kPageTimeoutMs);
    clickItem("updateButton");
    QVERIFY(QTest::qWaitFor([&] { return pageName() == QLatin1String("progressPage"); }, kPageTimeoutMs));
    QVERIFY(runEnded());
    QCOMPARE(pageName(), QStringLiteral("finalPage"));
    clickItem("doneButton");
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    QTRY_COMPARE_WITH_TIMEOUT(text("versionLabel"), QStringLiteral("Firmware Version: 1.41"), kPageTimeoutMs);
    clickItem("repairButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("repairPage"), kPageTimeoutMs);
    clickItem("nextButton");
    QVERIFY(QTest::qWaitFor([&] { return pageName() != QLatin1String("repairPage"); }, kPageTimeoutMs));
    QVERIFY(runEnded());
    receiver.unplug();
    QTRY_COMPARE_WITH_TIMEOUT(m_mediator->count(DeviceType::TessolinReceiver), 0, kPageTimeoutMs);
    const QStringList calls = sim.callsFromWatchedThread();
    sim.watchThread(std::thread::id());
    QVERIFY2(calls.isEmpty(), qPrintable(calls.join(QLatin1Char(' '))));
}

void TestMainWindow::updateNotNeededStartsNothing()
{
    // A version that cannot be read leaves the page offering the update, which the mediator then
    // declines: the window goes straight to the final page.
    SimReceiver& receiver = addReceiver();
    HidSim::Simulator& sim = HidSim::Simulator::instance();
    sim.addFault(receiver.id(), SimReceiver::kMainInterface, {HidSim::Fault::WriteFails, 0, -1});
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    QTRY_VERIFY_WITH_TIMEOUT(shown("updateButton"), kPageTimeoutMs);
    QCOMPARE(text("versionLabel"), QString());

    QSignalSpy statuses(m_mediator, &Mediator::updateStatusChanged);
    clickItem("updateButton");
    QCOMPARE(pageName(), QStringLiteral("finalPage"));
    QCOMPARE(text("title"), QStringLiteral("You're all set!"));
    QCoreApplication::processEvents();
    QCOMPARE(statuses.count(), 0);
    QVERIFY(!m_mediator->isRunning());
    QCOMPARE(m_mediator->getLastStatus(), Status::None);
    QCOMPARE(receiver.mode(), Mode::Normal);
    QVERIFY(receiver.isPlugged());
    QVERIFY(closeButtonShown());

    clickItem("doneButton");
    QCOMPARE(pageName(), QStringLiteral("welcomePage"));
}

void TestMainWindow::fullUpdate_data()
{
    QTest::addColumn<DeviceType>("type");
    QTest::newRow("receiver") << DeviceType::TessolinReceiver;
    QTest::newRow("headset") << DeviceType::TessolinHeadset;
}

void TestMainWindow::fullUpdate()
{
    QFETCH(DeviceType, type);
    HidSim::SimDevice& device = addDevice(type);
    QVERIFY(openDevicePage(type));
    QTRY_COMPARE_WITH_TIMEOUT(text("versionLabel"), QStringLiteral("Firmware Version: 1.40"), kPageTimeoutMs);

    m_pages.clear();
    clickItem("updateButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("progressPage"), kPageTimeoutMs);
    // As it was created: the busy indicator, no gauge yet.
    QCOMPARE(m_pages.value(0), QStringLiteral("progressPage busy, Getting started..."));
    checkHeldOff();
    QTRY_VERIFY_WITH_TIMEOUT(shown("gauge") || pageName() != QLatin1String("progressPage"), kRunTimeoutMs);
    QVERIFY(shown("gauge"));
    QVERIFY(!shown("busyIndicator"));
    QVERIFY(runEnded());
    QCOMPARE(pageName(), QStringLiteral("finalPage"));
    QCOMPARE(text("title"), QStringLiteral("You're all set!"));
    checkRestored();
    QCOMPARE(device.firmware().number(), version(1, 41).number());

    clickItem("doneButton");
    QVERIFY(openDevicePage(type));
    QTRY_COMPARE_WITH_TIMEOUT(text("versionLabel"), QStringLiteral("Firmware Version: 1.41"), kPageTimeoutMs);
    QCOMPARE(text("availableLabel"), QString());
    QVERIFY(!shown("updateButton"));
}

void TestMainWindow::updateFails_data()
{
    QTest::addColumn<DeviceType>("type");
    QTest::addColumn<bool>("unplug");
    QTest::newRow("receiver reports an error") << DeviceType::TessolinReceiver << false;
    QTest::newRow("headset unplugged halfway") << DeviceType::TessolinHeadset << true;
}

void TestMainWindow::updateFails()
{
    QFETCH(DeviceType, type);
    QFETCH(bool, unplug);
    HidSim::SimDevice& device = addDevice(type);
    SimDfuTarget::Faults faults;
    (unplug ? faults.unplugAtPercent : faults.errorAtPercent) = 5;
    device.dfuTarget().setFaults(faults);
    QVERIFY(openDevicePage(type));
    QTRY_VERIFY_WITH_TIMEOUT(shown("updateButton"), kPageTimeoutMs);

    clickItem("updateButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("progressPage"), kPageTimeoutMs);
    checkHeldOff();
    QVERIFY(runEnded());
    QCOMPARE(pageName(), QStringLiteral("errorPage"));
    QCOMPARE(text("title"), QStringLiteral("Something went wrong..."));
    QCOMPARE(text("message"), type == DeviceType::TessolinReceiver ? kReceiverText : kHeadsetText);
    checkRestored();
    QCOMPARE(m_mediator->getLastStatus(), Status::Failed);

    clickItem("doneButton");
    QCOMPARE(pageName(), QStringLiteral("welcomePage"));
}

void TestMainWindow::repairEnds_data()
{
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("finalPage");
    QTest::addColumn<Status>("final");
    QTest::newRow("paired") << int(SimReceiver::Pairing::Paired) << true << QStringLiteral("finalPage")
                            << Status::Finished;
    QTest::newRow("no headset found") << int(SimReceiver::Pairing::Failed) << true
                                      << QStringLiteral("noDeviceRepairPage") << Status::Failed;
    QTest::newRow("receiver stops answering") << int(SimReceiver::Pairing::Paired) << false
                                              << QStringLiteral("errorPage") << Status::IOError;
}

void TestMainWindow::repairEnds()
{
    QFETCH(int, outcome);
    QFETCH(bool, answers);
    QFETCH(QString, finalPage);
    QFETCH(Status, final);
    SimReceiver& receiver = addReceiver();
    SimReceiver::Pairing pairing;
    pairing.outcome = SimReceiver::Pairing::Outcome(outcome);
    pairing.pendingAnswers = 3;
    pairing.answers = answers;
    receiver.setPairing(pairing);
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    QTRY_VERIFY_WITH_TIMEOUT(shown("repairButton"), kPageTimeoutMs);

    clickItem("repairButton");
    QCOMPARE(pageName(), QStringLiteral("repairPage"));
    clickItem("nextButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("progressPage"), kPageTimeoutMs);
    QVERIFY(runEnded());
    QCOMPARE(pageName(), finalPage);
    QCOMPARE(m_mediator->getLastStatus(), final);
    QCOMPARE(receiver.pairingStarts(), 1);
    checkRestored();

    if (final == Status::Failed) {
        // Trying again pairs anew.
        pairing.outcome = SimReceiver::Pairing::Paired;
        receiver.setPairing(pairing);
        clickItem("tryAgainButton");
        QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("progressPage"), kPageTimeoutMs);
        QVERIFY(runEnded());
        QCOMPARE(pageName(), QStringLiteral("finalPage"));
        QCOMPARE(receiver.pairingStarts(), 2);
    }
}

void TestMainWindow::closeRefusedWhileRunning()
{
    SimReceiver& receiver = addReceiver();
    SimReceiver::Pairing pairing;
    pairing.outcome = SimReceiver::Pairing::StillPairing;
    receiver.setPairing(pairing);
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    clickItem("repairButton");
    clickItem("nextButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("progressPage"), kPageTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(text("statusLabel"), QStringLiteral("Repairing your receiver..."), kRunTimeoutMs);
    QVERIFY(shown("busyIndicator"));
    checkHeldOff();

    QVERIFY(m_mediator->cancel());
    QVERIFY(runEnded());
    QCOMPARE(pageName(), QStringLiteral("errorPage"));
    checkRestored();
    QVERIFY(m_window->close());
}

int main(int argc, char** argv)
{
    // The instance marker and channel go to a runtime folder of this run only.
    QTemporaryDir runtime;
    if (!runtime.isValid()) {
        return 1;
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    registerTypes();
    Application app(argc, argv);
    loadFonts();
    chooseRenderer();
    TestMainWindow test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
