#include "app/Application.h"
#include "app/WindowItems.h"
#include "base/NativeNames.h"
#include "hiddfu/DfuImage.h"
#include "hidsim/HidSim.h"
#include "hidsim/SimHeadset.h"
#include "hidsim/SimReceiver.h"
#include "io/DeviceWatch.h"
#include "io/KnownDevices.h"
#include "journal/JournalDatabase.h"
#include "journal/JournalService.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MockLogind.h"
#include "tests/support/WindowRig.h"
#include "uimediator/UIFirmwareUpdateMediator.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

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
Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(Version)

namespace {
// Generous: a whole built-in image crosses a link of one report per millisecond, and the suite
// also runs under the sanitizers on a loaded machine.
constexpr int kRunTimeoutMs = 240000;
constexpr int kPageTimeoutMs = 20000;
constexpr int kTickMs = 200; // the pages' polling interval
// A plug or unplug shows through its notification, within about a tick on an idle machine, and not
// through the device watch's safety look, 5 s on: half that interval leaves room for a loaded one.
constexpr int kBeforeSafetyLookMs = Io::DeviceWatchTiming{}.safetyMs / 2;
// The error page after a failed update: the device still works, and TRY AGAIN is the way on.
const QString kReceiverText = QStringLiteral(
    "Your receiver still works. Press TRY AGAIN to go back to it and update it again.");
const QString kHeadsetText = QStringLiteral(
    "Your headset still works. Press TRY AGAIN to go back to it and update it again.");

Version version(int major, int minor)
{
    return Version(Version::makeNumber(quint8(major), quint8(minor), 0), 0);
}

// A "type" column with one row per device type.
void deviceTypeRows(const char* receiverRow, const char* headsetRow)
{
    QTest::addColumn<DeviceType>("type");
    QTest::newRow(receiverRow) << DeviceType::TessolinReceiver;
    QTest::newRow(headsetRow) << DeviceType::TessolinHeadset;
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
        , m_ui(app)
    {
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowIsFixed();
    void noDeviceIgnoresClicks();
    void oneReceiver();
    void keyboardFollowsTheScreen();
    void tileClickedTwiceWhileItsPageIsBuilt();
    void backPressOvertakesAPageBeingBuilt();
    void severalDevices_data();
    void severalDevices();
    void pickOneOfSeveral_data();
    void pickOneOfSeveral();
    void unplugReturnsToWelcomeAtTheNextTick();
    void plugAndUnplugShowWithOneEnumerationEach();
    void tileNamesAVersionReadLater();
    void updateNotNeededStartsNothing();
    void fullUpdate_data();
    void fullUpdate();
    void updateFails_data();
    void updateFails();
    void repairEnds_data();
    void repairEnds();
    void closeRefusedWhileRunning();
    void closeRequestStopsTheUpdateFirst();
    void deviceThatCannotBeTalkedTo_data();
    void deviceThatCannotBeTalkedTo();
    void refusedFileNamesTheCause_data();
    void refusedFileNamesTheCause();
    void fileChangedAfterTheConfirmation();
    void installFromAFile_data();
    void installFromAFile();
    void cancelLeavesTheDeviceAlone();
    void installLinkOpensTheDialog();
    void dialogShowsALongNameWhole();
    void deviceLeftInUpdateModeIsOfferedItsUpdate();
    void interruptedUpdateFinishedFromItsPage();
    void repairMeetsItsTimeLimit();
    void refusedCloseIsExplained_data();
    void refusedCloseIsExplained();
    void helpWithoutABrowser();
    // Last: it leaves the mediator's last status set, which earlier cases expect unset.
    void guiThreadNeverCallsHidapi();

public slots:
    // Notes each page as the stack shows it.
    void pageChanged();
    // Notes each status line the progress page shows.
    void statusLineChanged();

private:
    SimReceiver& addReceiver(const Version& firmware = version(1, 40))
    {
        return quick(m_ui.addReceiver(firmware));
    }
    HidSim::SimHeadset& addHeadset(const Version& firmware = version(1, 40))
    {
        return quick(m_ui.addHeadset(firmware));
    }
    // A link ten times as fast as a real one and instant memory: an update takes a few seconds,
    // long enough for its page to show each step, rather than the twenty a real one takes.
    template <typename Device>
    static Device& quick(Device& device)
    {
        device.setUpdateLinkTiming(HidSim::LinkTiming{100, 100});
        device.dfuTarget().setFlashTiming(HidSim::kInstantFlash);
        return device;
    }
    HidSim::SimDevice& addDevice(DeviceType type);

    QQuickItem* page() const { return m_ui.page(); }
    QString pageName() const { return m_ui.pageName(); }
    QQuickItem* item(const char* name) const { return m_ui.item(name); }
    QString text(const char* name) const;
    bool shown(const char* name) const;
    // A left click with real mouse events at the item's centre in the window.
    void click(QQuickItem* target);
    // Waits for the item to be shown on the current page, then clicks it.
    void clickItem(const char* name);
    // A click delivered at once, with nothing else of the event loop run after it: a page that it
    // asks for is still being built when the next event comes.
    void clickNow(const char* name);
    // True while the window builds a page, asked for or ahead.
    bool building() const;
    // How many times the stack showed a page of that name since the case began.
    int timesShown(const QString& name) const;
    // Opens the device page of the one device of the type from the welcome page.
    bool openDevicePage(DeviceType type);
    // Gives the receiver a pairing that ends with `outcome` and starts the re-pair from its page
    // (RE-PAIR, then NEXT); false when that fails.
    bool startRepair(SimReceiver& receiver, SimReceiver::Pairing::Outcome outcome);

    // Waits until the progress page has given way to the page of the run's outcome.
    bool runEnded();
    // What a click on UPDATE that the page offered a moment ago does, whatever it shows now.
    void clickStaleUpdate();
    // A file picked in the UPDATE button's file dialog.
    void pickFile(const QString& path);
    // Nothing was sent that changes the device: no switch into update mode, no transfer.
    void checkUntouched(HidSim::SimDevice& device);
    // An image file for the update-mode product, in the test's folder.
    QString writeImage(const QString& name, DeviceKind kind, bool damaged = false,
                       quint16 bcdDevice = 0x0141);
    // A file dropped onto the window's middle, with the events a desktop's drag and drop sends.
    void dropFile(const QString& path);
    bool closeButtonShown() const;
    static QStringList inhibitors() { return MockLogind::inhibitors(); }
    // What an operation switches off while it runs: a close is refused, the window manager is told
    // there is no close function, and sleep is held off.
    void checkHeldOff();
    void checkRestored();
    // The device's newest record as the journal's file holds it, once all asked is written.
    Journal::Record newestRecordOf(const QString& serial);

    Application& m_app;
    Mediator* m_mediator;
    WindowRig m_ui;
    QStringList m_pages;
    QStringList m_statusLines;
    int m_enumerationsFrom = 0;
    MockLogind m_mock;
    QTemporaryDir m_files;
};

void TestMainWindow::initTestCase()
{
    QVERIFY(m_mediator);
    // As the program does first: a name need not be UTF-8.
    NativeNames::install();
    QString error;
    QVERIFY2(m_mock.startBus(&error), qPrintable(error));
    QVERIFY2(m_mock.startLogind(&error), qPrintable(error));
}

void TestMainWindow::init()
{
    HidSim::Simulator::instance().reset();
    QVERIFY(m_ui.open());
    QCOMPARE(pageName(), QStringLiteral("welcomePage"));
    auto* stack = m_ui.window()->findChild<QQuickItem*>(QStringLiteral("stack"));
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
        if (QQuickItem* status = item("statusLabel")) {
            connect(status, SIGNAL(textChanged(QString)), this, SLOT(statusLineChanged()),
                    Qt::UniqueConnection);
            statusLineChanged();
        }
    } else {
        entry +=
            QStringLiteral(" after %1 enumerations")
                .arg(HidSim::Simulator::instance().count(Event::Enumerate) - m_enumerationsFrom);
    }
    m_pages.append(entry);
}

void TestMainWindow::statusLineChanged()
{
    const QString line = pageName() == QLatin1String("progressPage") ? text("statusLabel")
                                                                     : QString();
    if (!line.isEmpty() && (m_statusLines.isEmpty() || m_statusLines.last() != line)) {
        m_statusLines.append(line);
    }
}

void TestMainWindow::cleanup()
{
    if (m_mediator->isRunning()) {
        m_mediator->cancel();
    }
    // The final status of a cancelled run still arrives queued; let it reach the window first.
    QTRY_VERIFY_WITH_TIMEOUT(!m_mediator->isRunning(), kRunTimeoutMs);
    QCoreApplication::processEvents();
    m_mediator->setRepairTimeLimitMs(Mediator::kRepairTimeLimitMs);
    m_ui.close();
}

HidSim::SimDevice& TestMainWindow::addDevice(DeviceType type)
{
    if (type == DeviceType::TessolinHeadset) {
        return addHeadset();
    }
    return addReceiver();
}

QString TestMainWindow::text(const char* name) const
{
    QQuickItem* found = item(name);
    return found ? found->property("text").toString()
                 : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

bool TestMainWindow::shown(const char* name) const
{
    QQuickItem* found = item(name);
    return found && found->isVisible();
}

void TestMainWindow::click(QQuickItem* target)
{
    QVERIFY(target);
    m_ui.click(target);
}

void TestMainWindow::clickItem(const char* name)
{
    // Pages are built between frames: one that a click before asked for comes a moment later.
    QTRY_VERIFY2_WITH_TIMEOUT(shown(name), name, kPageTimeoutMs);
    click(item(name));
}

void TestMainWindow::clickNow(const char* name)
{
    QQuickItem* target = item(name);
    QVERIFY2(target && target->isVisible() && target->isEnabled(), name);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(
            type, centre, centre, m_ui.window()->mapToGlobal(centre.toPoint()), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_ui.window(), &event);
    }
}

bool TestMainWindow::building() const
{
    const QObject* builder = m_ui.window()->findChild<QObject*>(QStringLiteral("pageBuilder"));
    return builder && builder->property("building").toBool();
}

int TestMainWindow::timesShown(const QString& name) const
{
    int times = 0;
    for (const QString& entry : m_pages) {
        times += entry.section(QLatin1Char(' '), 0, 0) == name ? 1 : 0;
    }
    return times;
}

bool TestMainWindow::openDevicePage(DeviceType type)
{
    const bool receiver = type == DeviceType::TessolinReceiver;
    const char* button = receiver ? "receiverButton" : "headsetButton";
    const QString target = receiver ? QStringLiteral("receiverPage")
                                    : QStringLiteral("headsetPage");
    const bool ready = QTest::qWaitFor(
        [&] {
            return pageName() == QLatin1String("welcomePage") && item(button)
                && item(button)->isEnabled();
        },
        kPageTimeoutMs);
    if (!ready) {
        return false;
    }
    click(item(button));
    return QTest::qWaitFor([&] { return pageName() == target; }, kPageTimeoutMs);
}

bool TestMainWindow::startRepair(SimReceiver& receiver, SimReceiver::Pairing::Outcome outcome)
{
    SimReceiver::Pairing pairing;
    pairing.outcome = outcome;
    receiver.setPairing(pairing);
    if (!openDevicePage(DeviceType::TessolinReceiver)) {
        return false;
    }
    clickItem("repairButton");
    clickItem("nextButton");
    return !QTest::currentTestFailed();
}

bool TestMainWindow::runEnded()
{
    return QTest::qWaitFor([&] { return pageName() != QLatin1String("progressPage"); },
                           kRunTimeoutMs);
}

void TestMainWindow::clickStaleUpdate()
{
    QVERIFY(page());
    QVERIFY(QMetaObject::invokeMethod(page(), "updateClicked", Q_ARG(QString, QString())));
}

void TestMainWindow::pickFile(const QString& path)
{
    QQuickItem* button = item("updateButton");
    QVERIFY(button);
    // The dialog is made when the user asks for a file (Alt+UPDATE, the link): ask for it as they
    // would, without opening it.
    QVariant made;
    QVERIFY(QMetaObject::invokeMethod(button, "dialog", Q_RETURN_ARG(QVariant, made)));
    QObject* dialog = button->findChild<QObject*>(QStringLiteral("fileDialog"));
    QVERIFY(dialog);
    QCOMPARE(made.value<QObject*>(), dialog);
    QVERIFY(QMetaObject::invokeMethod(dialog, "fileChosen", Q_ARG(QString, path)));
}

void TestMainWindow::checkUntouched(HidSim::SimDevice& device)
{
    for (const Event& write : HidSim::Simulator::instance().events(Event::Write)) {
        QVERIFY(!write.data.startsWith(QByteArray::fromHex("020200")));     // the receiver's switch
        QVERIFY(!write.data.startsWith(QByteArray::fromHex("00ce020200"))); // the headset's
    }
    QCOMPARE(device.mode(), Mode::Normal);
    QVERIFY(device.isPlugged());
    QCOMPARE(device.dfuTarget().transfersStarted(), 0);
}

QString TestMainWindow::writeImage(const QString& name, DeviceKind kind, bool damaged,
                                   quint16 bcdDevice)
{
    std::vector<std::uint8_t> payload(40000);
    for (std::size_t i = 0; i < payload.size(); ++i) {
        payload[i] = std::uint8_t(i * 13 + 5);
    }
    const IoDeviceId target = idOfKind(kind);
    std::vector<std::uint8_t> bytes =
        HidDfu::DfuImage::build(payload, bcdDevice, target.productId(), target.vendorId());
    if (damaged) {
        bytes[100] ^= 0x10;
    }
    const QString path = m_files.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()))
            != qint64(bytes.size())) {
        return QString();
    }
    return path;
}

void TestMainWindow::dropFile(const QString& path)
{
    QMimeData data;
    // As a desktop sends it: the name's bytes escaped, whether they are UTF-8 or not.
    data.setUrls({QUrl::fromEncoded("file://" + QFile::encodeName(path).toPercentEncoding("/"),
                                    QUrl::StrictMode)});
    const QPoint at(m_ui.window()->width() / 2, m_ui.window()->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_ui.window(), &enter);
    QVERIFY2(enter.isAccepted(), "the page takes the file");
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_ui.window(), &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_ui.window(), &drop);
}

bool TestMainWindow::closeButtonShown() const
{
    return m_ui.window()->flags().testFlag(Qt::WindowCloseButtonHint);
}

void TestMainWindow::checkHeldOff()
{
    QVERIFY(m_mediator->isRunning());
    QVERIFY(!closeButtonShown());
    // Asked for off the GUI thread: in a moment.
    QTRY_COMPARE_WITH_TIMEOUT(
        inhibitors(),
        QStringList{QStringLiteral("sleep:idle:handle-lid-switch:handle-suspend-key block")},
        10000);
    QVERIFY(!m_ui.window()->close());
    QVERIFY(m_ui.window()->isVisible());
}

void TestMainWindow::checkRestored()
{
    QVERIFY(!m_mediator->isRunning());
    QVERIFY(closeButtonShown());
    QTRY_COMPARE_WITH_TIMEOUT(inhibitors(), QStringList(), 10000);
}

Journal::Record TestMainWindow::newestRecordOf(const QString& serial)
{
    Journal::JournalService* journal = m_mediator->journal();
    if (!journal || !journal->flush(10000)) {
        return Journal::Record();
    }
    Journal::JournalDatabase db;
    if (!db.open(journal->path(), Journal::JournalDatabase::Access::ReadOnly,
                 Journal::JournalDatabase::Sharing::Private)
             .isOpen()) {
        return Journal::Record();
    }
    Journal::JournalDatabase::Query query;
    query.serial = serial;
    query.limit = 1;
    const QVector<Journal::Record> found = db.records(query);
    return found.isEmpty() ? Journal::Record() : found.first();
}

void TestMainWindow::windowIsFixed()
{
    QCOMPARE(m_ui.window()->size(), QSize(540, 440));
    QCOMPARE(m_ui.window()->minimumSize(), QSize(540, 440));
    QCOMPARE(m_ui.window()->maximumSize(), QSize(540, 440));
    QCOMPARE(m_ui.window()->title(), QStringLiteral("Pellora - Headset Pairing & Update Utility"));
    QVERIFY(closeButtonShown());
    QVERIFY(!m_ui.window()->flags().testFlag(Qt::WindowMaximizeButtonHint));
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
             QStringLiteral("Please connect a product to start. The headset should be connected "
                            "via USB cable to update."));
    QCOMPARE(m_mediator->getLastStatus(), Status::None);
}

void TestMainWindow::oneReceiver()
{
    addReceiver();
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    QTRY_COMPARE_WITH_TIMEOUT(text("versionLabel"), QStringLiteral("Firmware Version: 1.40"),
                              kPageTimeoutMs);
    QCOMPARE(text("availableLabel"), QStringLiteral("1.41 available"));
    QVERIFY(shown("availableLabel"));
    QVERIFY(shown("repairButton"));
    QVERIFY(shown("updateButton"));
    QVERIFY(!shown("firstDoneButton"));
    QVERIFY(!shown("secondDoneButton"));

    const QImage shot = m_ui.window()->grabWindow();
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

// Without a mouse in the real window: Tab walks the receiver page in the order of the screen (the
// back arrow, then the buttons left to right, then the link under them), and Esc from a device's
// page comes back to the welcome page with that device's tile focused. The test program runs on an
// X server of its own, where no other test's window can take the keyboard focus.
void TestMainWindow::keyboardFollowsTheScreen()
{
    addReceiver();
    addHeadset();
    QQuickWindow* window = m_ui.window();
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
    const auto focused = [window] {
        return window->activeFocusItem() ? window->activeFocusItem()->objectName() : QString();
    };
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("updateButton"), kPageTimeoutMs);
    QStringList walked;
    for (int i = 0; i < 4; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(!focused().isEmpty(), kPageTimeoutMs);
        walked << focused();
        QTest::keyClick(window, Qt::Key_Tab);
    }
    QCOMPARE(walked,
             (QStringList{"updateButton", "installFromFileLink", "backButton", "repairButton"}));
    QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("updateButton"), kPageTimeoutMs);

    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("welcomePage"), kPageTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("receiverButton"), kPageTimeoutMs);
    QTest::keyClick(window, Qt::Key_Tab);
    QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("headsetButton"), kPageTimeoutMs);
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("headsetPage"), kPageTimeoutMs);
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("welcomePage"), kPageTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(focused(), QStringLiteral("headsetButton"), kPageTimeoutMs);
}

// Pages are built between frames: a second click on a tile while the page it opens is being built
// shows that page once (two receivers: their page, the several-devices page, is never built ahead).
void TestMainWindow::tileClickedTwiceWhileItsPageIsBuilt()
{
    addReceiver();
    addReceiver();
    QTRY_COMPARE_WITH_TIMEOUT(m_mediator->count(DeviceType::TessolinReceiver), 2, kPageTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(item("receiverButton")->isEnabled() && !building(), kPageTimeoutMs);
    clickNow("receiverButton");
    QVERIFY(building());
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("welcomePage"), kPageTimeoutMs);
    clickNow("receiverButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("multiDevicePage"), kPageTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!building(), kPageTimeoutMs);
    QCOMPARE(timesShown(QStringLiteral("multiDevicePage")), 1);
    QCOMPARE(m_pages.size(), 1);
    // The page shown is a whole one, the focus on its main action.
    QVERIFY(item("tryAgainButton")->hasFocus());
}

// The back arrow pressed while the page that RE-PAIR asked for is still being built: the welcome
// page comes, and the re-pair page never shows, not even once it is built.
void TestMainWindow::backPressOvertakesAPageBeingBuilt()
{
    addReceiver();
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    QTRY_VERIFY_WITH_TIMEOUT(shown("repairButton") && !building(), kPageTimeoutMs);
    clickNow("repairButton");
    QVERIFY(building());
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("receiverPage"), kPageTimeoutMs);
    clickNow("backButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("welcomePage"), kPageTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!building(), kPageTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("welcomePage"), kPageTimeoutMs);
    QCOMPARE(timesShown(QStringLiteral("repairPage")), 0);
    QCOMPARE(timesShown(QStringLiteral("welcomePage")), 1);
    QCOMPARE(m_mediator->getLastStatus(), Status::None);
}

void TestMainWindow::severalDevices_data()
{
    deviceTypeRows("receivers", "headsets");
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
    QCOMPARE(text("title"),
             receiver ? QStringLiteral("You have more than one receiver plugged in…")
                      : QStringLiteral("You have more than one headset plugged in…"));

    // Each tick lists the devices again; the pictures stay as they are while nothing changes.
    QTRY_COMPARE_WITH_TIMEOUT(m_ui.items("device").size(), 2, kPageTimeoutMs);
    const QPointer<QQuickItem> shownFirst = m_ui.items("device").value(0);
    QTest::qWait(3 * kTickMs);
    QVERIFY2(shownFirst, "the page made its pictures anew while the devices stayed the same");
    HidSim::SimDevice& third = addDevice(type);
    QTRY_COMPARE_WITH_TIMEOUT(m_ui.items("device").size(), 3, kPageTimeoutMs);
    third.unplug();
    QTRY_COMPARE_WITH_TIMEOUT(m_ui.items("device").size(), 2, kPageTimeoutMs);

    clickItem("tryAgainButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("multiDevicePage"), kPageTimeoutMs);

    second.unplug();
    // The device list follows the unplug within a few milliseconds, not at the click.
    QTRY_COMPARE_WITH_TIMEOUT(m_mediator->count(type), 1, kPageTimeoutMs);
    clickItem("tryAgainButton");
    QTRY_COMPARE_WITH_TIMEOUT(
        pageName(), receiver ? QStringLiteral("receiverPage") : QStringLiteral("headsetPage"),
        kPageTimeoutMs);
}

void TestMainWindow::pickOneOfSeveral_data()
{
    deviceTypeRows("receivers", "headsets");
}

// On the several-devices page a tile picks its device: the update goes to that one alone, and
// the final page tells the version it now runs. A device with nothing to update cannot be picked.
void TestMainWindow::pickOneOfSeveral()
{
    QFETCH(DeviceType, type);
    HidSim::SimDevice& first = addDevice(type);
    HidSim::SimDevice& second = addDevice(type);
    HidSim::SimDevice& current = type == DeviceType::TessolinReceiver
        ? static_cast<HidSim::SimDevice&>(addReceiver(version(1, 41)))
        : static_cast<HidSim::SimDevice&>(addHeadset(version(1, 41)));
    const char* button = type == DeviceType::TessolinReceiver ? "receiverButton" : "headsetButton";
    QTRY_VERIFY_WITH_TIMEOUT(item(button) && item(button)->isEnabled(), kPageTimeoutMs);
    clickItem(button);
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("multiDevicePage"), kPageTimeoutMs);
    auto tileOf = [this](const HidSim::SimDevice& device) -> QQuickItem* {
        for (QQuickItem* tile : m_ui.items("device")) {
            if (tile->property("device").toMap().value(QStringLiteral("serial"))
                == device.serialNumber()) {
                return tile;
            }
        }
        return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(tileOf(second) && tileOf(second)->isEnabled(), kPageTimeoutMs);
    QVERIFY(tileOf(first)->isEnabled());
    QVERIFY2(!tileOf(current)->isEnabled(), "a device that runs the offered version was offered");

    click(tileOf(second));
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("progressPage"), kPageTimeoutMs);
    QVERIFY(runEnded());
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("finalPage"), kPageTimeoutMs);
    QCOMPARE(second.firmware().number(), version(1, 41).number());
    QCOMPARE(first.firmware().number(), version(1, 40).number());
    QCOMPARE(first.mode(), Mode::Normal);
    QCOMPARE(page()->property("version").toString(), QStringLiteral("1.41"));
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
    QVERIFY2(clock.elapsed() < kBeforeSafetyLookMs, qPrintable(QString::number(clock.elapsed())));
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
    QVERIFY2(clock.elapsed() < kBeforeSafetyLookMs, qPrintable(QString::number(clock.elapsed())));
    // Ticks in between cost nothing: still the one enumeration of the plug.
    QTest::qWait(2 * kTickMs);
    QCOMPARE(sim.count(Event::Enumerate), before + 1);

    clock.restart();
    receiver.unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!item("receiverButton")->isEnabled(), kPageTimeoutMs);
    QVERIFY2(clock.elapsed() < kBeforeSafetyLookMs, qPrintable(QString::number(clock.elapsed())));
    QTest::qWait(2 * kTickMs);
    QCOMPARE(sim.count(Event::Enumerate), before + 2);
}

// The tile shows as soon as the device is listed; its version, read in the background on a slow
// link, still reaches the name a screen reader reads.
void TestMainWindow::tileNamesAVersionReadLater()
{
    SimReceiver& receiver = addReceiver();
    receiver.unplug();
    receiver.setLinkTiming(HidSim::LinkTiming{400000, 400000});
    receiver.plug();
    QTRY_VERIFY_WITH_TIMEOUT(item("receiverButton")->isEnabled(), kPageTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(
        QAccessible::queryAccessibleInterface(item("receiverButton"))->text(QAccessible::Name),
        QStringLiteral("Receiver, firmware 1.40, update 1.41 available"), kPageTimeoutMs);
}

void TestMainWindow::guiThreadNeverCallsHidapi()
{
    // The GUI thread's every call into the simulated hidapi is noted from here on: pages shown,
    // versions shown, a plug and an unplug, an update with both mode switches and a re-pair.
    HidSim::Simulator& sim = HidSim::Simulator::instance();
    sim.watchThread(std::this_thread::get_id());
    SimReceiver& receiver = addReceiver();
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    QTRY_COMPARE_WITH_TIMEOUT(text("versionLabel"), QStringLiteral("Firmware Version: 1.40"),
                              kPageTimeoutMs);
    clickItem("updateButton");
    QVERIFY(QTest::qWaitFor([&] { return pageName() == QLatin1String("progressPage"); },
                            kPageTimeoutMs));
    QVERIFY(runEnded());
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("finalPage"), kPageTimeoutMs);
    clickItem("doneButton");
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    QTRY_COMPARE_WITH_TIMEOUT(text("versionLabel"), QStringLiteral("Firmware Version: 1.41"),
                              kPageTimeoutMs);
    clickItem("repairButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("repairPage"), kPageTimeoutMs);
    clickItem("nextButton");
    QVERIFY(
        QTest::qWaitFor([&] { return pageName() != QLatin1String("repairPage"); }, kPageTimeoutMs));
    QVERIFY(runEnded());
    receiver.unplug();
    QTRY_COMPARE_WITH_TIMEOUT(m_mediator->count(DeviceType::TessolinReceiver), 0, kPageTimeoutMs);
    const QStringList calls = sim.callsFromWatchedThread();
    sim.watchThread(std::thread::id());
    QVERIFY2(calls.isEmpty(), qPrintable(calls.join(QLatin1Char(' '))));
}

void TestMainWindow::updateNotNeededStartsNothing()
{
    // A click on an UPDATE that the page showed a moment ago, for a receiver that meanwhile runs
    // the offered version: the window goes straight to the final page, starting nothing.
    SimReceiver& receiver = addReceiver(version(1, 41));
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    QTRY_COMPARE_WITH_TIMEOUT(text("versionLabel"), QStringLiteral("Firmware Version: 1.41"),
                              kPageTimeoutMs);
    QVERIFY(!shown("updateButton"));

    QSignalSpy statuses(m_mediator, &Mediator::updateStatusChanged);
    const Status before = m_mediator->getLastStatus();
    clickStaleUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("finalPage"), kPageTimeoutMs);
    QCOMPARE(text("title"), QStringLiteral("You're all set!"));
    QCoreApplication::processEvents();
    QCOMPARE(statuses.count(), 0);
    QVERIFY(!m_mediator->isRunning());
    QCOMPARE(m_mediator->getLastStatus(), before);
    QCOMPARE(receiver.mode(), Mode::Normal);
    QVERIFY(receiver.isPlugged());
    QVERIFY(closeButtonShown());

    clickItem("doneButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("welcomePage"), kPageTimeoutMs);
}

void TestMainWindow::fullUpdate_data()
{
    deviceTypeRows("receiver", "headset");
}

void TestMainWindow::fullUpdate()
{
    QFETCH(DeviceType, type);
    HidSim::SimDevice& device = addDevice(type);
    QVERIFY(openDevicePage(type));
    QTRY_COMPARE_WITH_TIMEOUT(text("versionLabel"), QStringLiteral("Firmware Version: 1.40"),
                              kPageTimeoutMs);

    m_pages.clear();
    m_statusLines.clear();
    clickItem("updateButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("progressPage"), kPageTimeoutMs);
    // As it was created: the busy indicator, no gauge yet.
    QCOMPARE(m_pages.value(0), QStringLiteral("progressPage busy, Getting started…"));
    checkHeldOff();
    // The terminal the window was started from goes away, and with it the reader of its log:
    // the update goes on (without the hold this process would end here).
    ::raise(SIGHUP);
    ::raise(SIGPIPE);
    QTRY_VERIFY_WITH_TIMEOUT(shown("gauge") || pageName() != QLatin1String("progressPage"),
                             kRunTimeoutMs);
    QVERIFY(shown("gauge"));
    QVERIFY(!shown("busyIndicator"));
    QVERIFY(runEnded());
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("finalPage"), kPageTimeoutMs);
    QCOMPARE(text("title"), QStringLiteral("You're all set!"));
    checkRestored();
    QCOMPARE(device.firmware().number(), version(1, 41).number());
    // The page followed the run: each status line in turn, for the device being updated.
    const QString name = type == DeviceType::TessolinReceiver ? QStringLiteral("receiver")
                                                              : QStringLiteral("headset");
    // The window's update is in the journal as the command line's would be.
    const Journal::Record record = newestRecordOf(device.serialNumber());
    QVERIFY(record.ended);
    QCOMPARE(record.program, QStringLiteral("tst_mainwindow"));
    QCOMPARE(record.command, QStringLiteral("update"));
    QCOMPARE(record.device, name);
    QCOMPARE(record.mode, QStringLiteral("normal"));
    QCOMPARE(record.firmwareBefore + QLatin1Char(' ') + record.firmwareAsked + QLatin1Char(' ')
                 + record.firmwareAfter,
             QStringLiteral("1.40 1.41 1.41"));
    QCOMPARE(record.image, QStringLiteral("built-in"));
    QCOMPARE(record.imageSha256.size(), 64);
    QCOMPARE(record.result, QStringLiteral("updated"));
    QVERIFY(!record.stopped);
    QVERIFY(record.durationMs > 0);
    QCOMPARE(m_statusLines,
             (QStringList{QStringLiteral("Getting started…"),
                          QStringLiteral("Updating your %1…").arg(name),
                          QStringLiteral("Rebooting your %1…").arg(name)}));

    clickItem("doneButton");
    QVERIFY(openDevicePage(type));
    QTRY_COMPARE_WITH_TIMEOUT(text("versionLabel"), QStringLiteral("Firmware Version: 1.41"),
                              kPageTimeoutMs);
    QCOMPARE(text("availableLabel"), QString());
    QVERIFY(!shown("updateButton"));
}

void TestMainWindow::updateFails_data()
{
    QTest::addColumn<DeviceType>("type");
    QTest::addColumn<bool>("unplug");
    QTest::addColumn<QString>("libraryResult");
    QTest::newRow("receiver reports an error") << DeviceType::TessolinReceiver << false
                                               << QStringLiteral("HID_DFU_ERR_DEVICE_ERROR (-18)");
    QTest::newRow("headset unplugged halfway")
        << DeviceType::TessolinHeadset << true << QStringLiteral("HID_DFU_ERR_IO (-16)");
}

void TestMainWindow::updateFails()
{
    QFETCH(DeviceType, type);
    QFETCH(bool, unplug);
    QFETCH(QString, libraryResult);
    const LogCapture log;
    HidSim::SimDevice& device = addDevice(type);
    SimDfuTarget::Faults faults;
    // Far enough into the transfer that the run is still under way while the test looks at the
    // window: the device comes back from its switch within a few milliseconds of doing so.
    if (unplug) {
        faults.unplugAtPercent = 50;
    } else {
        faults.errorAtPercent = 5;
    }
    device.dfuTarget().setFaults(faults);
    QVERIFY(openDevicePage(type));
    QTRY_VERIFY_WITH_TIMEOUT(shown("updateButton"), kPageTimeoutMs);

    clickItem("updateButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("progressPage"), kPageTimeoutMs);
    checkHeldOff();
    QVERIFY(runEnded());
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("errorPage"), kPageTimeoutMs);
    QCOMPARE(text("title"), QStringLiteral("Something went wrong…"));
    QCOMPARE(text("message"), type == DeviceType::TessolinReceiver ? kReceiverText : kHeadsetText);
    // What happened comes first: the cause the worker gave.
    QVERIFY(!text("cause").isEmpty());
    QCOMPARE(text("cause"), m_mediator->failureCause());
    checkRestored();
    QCOMPARE(m_mediator->getLastStatus(), Status::Failed);
    // What a support person asks for: the library's own result code, in the log.
    const QStringList dfuLog = log.linesOf(QStringLiteral("pellora.dfu"));
    QVERIFY2(!dfuLog.filter(libraryResult).isEmpty(), qPrintable(dfuLog.join(QLatin1Char('\n'))));

    clickItem("doneButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("welcomePage"), kPageTimeoutMs);
}

void TestMainWindow::repairEnds_data()
{
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("finalPage");
    QTest::addColumn<Status>("final");
    QTest::addColumn<QString>("result"); // the journal's, in the command line's words
    QTest::newRow("paired") << int(SimReceiver::Pairing::Paired) << true
                            << QStringLiteral("finalPage") << Status::Finished << "paired";
    QTest::newRow("no headset found")
        << int(SimReceiver::Pairing::Failed) << true << QStringLiteral("noDeviceRepairPage")
        << Status::Failed << "not-paired";
    QTest::newRow("receiver stops answering")
        << int(SimReceiver::Pairing::Paired) << false << QStringLiteral("errorPage")
        << Status::IOError << "failed";
}

void TestMainWindow::repairEnds()
{
    QFETCH(int, outcome);
    QFETCH(bool, answers);
    QFETCH(QString, finalPage);
    QFETCH(Status, final);
    QFETCH(QString, result);
    SimReceiver& receiver = addReceiver();
    SimReceiver::Pairing pairing;
    pairing.outcome = SimReceiver::Pairing::Outcome(outcome);
    pairing.pendingAnswers = 3;
    pairing.answers = answers;
    receiver.setPairing(pairing);
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    QTRY_VERIFY_WITH_TIMEOUT(shown("repairButton"), kPageTimeoutMs);

    clickItem("repairButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("repairPage"), kPageTimeoutMs);
    clickItem("nextButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("progressPage"), kPageTimeoutMs);
    QVERIFY(runEnded());
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), finalPage, kPageTimeoutMs);
    QCOMPARE(m_mediator->getLastStatus(), final);
    QCOMPARE(receiver.pairingStarts(), 1);
    checkRestored();
    const Journal::Record record = newestRecordOf(receiver.serialNumber());
    QVERIFY(record.ended);
    QCOMPARE(record.command, QStringLiteral("repair"));
    QCOMPARE(record.device, QStringLiteral("receiver"));
    QCOMPARE(record.firmwareBefore, QStringLiteral("1.40"));
    QCOMPARE(record.result, result);
    if (final == Status::Finished) {
        QCOMPARE(record.cause, QString());
    } else if (final == Status::IOError) {
        QCOMPARE(record.cause, m_mediator->failureCause());
    }

    if (final == Status::Failed) {
        // Trying again pairs anew.
        pairing.outcome = SimReceiver::Pairing::Paired;
        receiver.setPairing(pairing);
        clickItem("tryAgainButton");
        QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("progressPage"), kPageTimeoutMs);
        QVERIFY(runEnded());
        QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("finalPage"), kPageTimeoutMs);
        QCOMPARE(receiver.pairingStarts(), 2);
    }
}

void TestMainWindow::closeRefusedWhileRunning()
{
    SimReceiver& receiver = addReceiver();
    QVERIFY(startRepair(receiver, SimReceiver::Pairing::StillPairing));
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("progressPage"), kPageTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(text("statusLabel"),
                              QStringLiteral("Pairing your receiver with your headset…"),
                              kRunTimeoutMs);
    QVERIFY(shown("busyIndicator"));
    checkHeldOff();

    // The application object itself refuses to close while the worker runs.
    QCloseEvent refused;
    QCoreApplication::sendEvent(&m_app, &refused);
    QVERIFY(!refused.isAccepted());
    QVERIFY(m_mediator->isRunning());

    QVERIFY(m_mediator->cancel());
    QVERIFY(runEnded());
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("errorPage"), kPageTimeoutMs);
    checkRestored();
    QCloseEvent accepted; // accepted unless refused
    QCoreApplication::sendEvent(&m_app, &accepted);
    QVERIFY(accepted.isAccepted());
    QVERIFY(m_ui.window()->close());
}

// pellora --close (an installer's) during an update: the window says that it stops the update, the
// update is stopped as the command line's Ctrl-C stops it, and only once the device is back does
// the program quit; the device is offered the update again.
void TestMainWindow::closeRequestStopsTheUpdateFirst()
{
    SimReceiver& receiver = addReceiver();
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    QTRY_VERIFY_WITH_TIMEOUT(shown("updateButton"), kPageTimeoutMs);
    clickItem("updateButton");
    QTRY_COMPARE_WITH_TIMEOUT(text("statusLabel"), QStringLiteral("Updating your receiver…"),
                              kRunTimeoutMs);
    auto* note = m_ui.window()->findChild<QQuickItem*>(QStringLiteral("closingNote"));
    QVERIFY(note);
    QVERIFY(!note->isVisible());

    QSignalSpy quitting(&m_app, &Application::quitting);
    QVERIFY(QMetaObject::invokeMethod(m_app.appExtension(), "closeRequested"));
    QTRY_VERIFY_WITH_TIMEOUT(note->isVisible(), kPageTimeoutMs);
    QCOMPARE(note->property("text").toString(),
             QStringLiteral("Pellora was asked to close: stopping the update safely…"));
    // Not while the device is still on its way back.
    QCOMPARE(quitting.count(), 0);
    QVERIFY(runEnded());
    QCOMPARE(m_mediator->getLastStatus(), Status::Canceled);
    QTRY_COMPARE_WITH_TIMEOUT(quitting.count(), 1, kRunTimeoutMs);
    QVERIFY(note->isVisible());
    // It quits once the device is back from its restart, in update mode with its transfer
    // unfinished, where the update is offered again.
    QVERIFY(receiver.isPlugged());
    QCOMPARE(m_mediator->count(DeviceType::TessolinReceiver), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!m_mediator->isRunning(), kRunTimeoutMs);
    QVERIFY(m_mediator->canUpdate(DeviceType::TessolinReceiver));
    // An update stopped is a record that ended, as stopped, not one cut short.
    const Journal::Record record = newestRecordOf(receiver.serialNumber());
    QVERIFY(record.ended);
    QCOMPARE(record.result, QStringLiteral("stopped"));
    QVERIFY(record.stopped);
    QCOMPARE(record.firmwareAfter, QString());
}

void TestMainWindow::deviceThatCannotBeTalkedTo_data()
{
    QTest::addColumn<DeviceType>("type");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    // The link shown: how to give Pellora access, or the support page.
    QTest::addColumn<QString>("link");

    const QString receiverDenied = QStringLiteral(
        "Pellora is not allowed to use this receiver yet: unplug it and plug it in again. If this "
        "page stays, Pellora needs to be given access once.");
    QTest::newRow("receiver without access")
        << DeviceType::TessolinReceiver << Mode::Normal << int(HidSim::Fault::OpenFails)
        << receiverDenied << QStringLiteral("accessHelpLink");
    QTest::newRow("receiver in update mode without access")
        << DeviceType::TessolinReceiver << Mode::Update << int(HidSim::Fault::OpenFails)
        << receiverDenied << QStringLiteral("accessHelpLink");
    QTest::newRow("headset without access")
        << DeviceType::TessolinHeadset << Mode::Normal << int(HidSim::Fault::OpenFails)
        << QStringLiteral("Pellora is not allowed to use this headset yet: unplug it and plug it "
                          "in again. If this page stays, Pellora needs to be given access once.")
        << QStringLiteral("accessHelpLink");
    QTest::newRow("receiver that does not answer")
        << DeviceType::TessolinReceiver << Mode::Normal << int(HidSim::Fault::WriteFails)
        << QStringLiteral("Your receiver isn’t answering. Unplug it and plug it in again.")
        << QStringLiteral("helpLink");
}

// A device that is plugged in but cannot be opened, or does not answer, is shown as such: no
// UPDATE, no RE-PAIR, and no way to the final page.
void TestMainWindow::deviceThatCannotBeTalkedTo()
{
    QFETCH(DeviceType, type);
    QFETCH(Mode, mode);
    QFETCH(int, fault);
    QFETCH(QString, message);
    QFETCH(QString, link);

    HidSim::SimDevice& device = addDevice(type);
    if (mode == Mode::Update) {
        device.switchMode(Mode::Update, 0);
        QTRY_VERIFY_WITH_TIMEOUT(device.isPlugged() && device.mode() == Mode::Update,
                                 kPageTimeoutMs);
    }
    HidSim::Simulator& sim = HidSim::Simulator::instance();
    sim.addFault(device.id(), 0, {HidSim::Fault::Kind(fault), 0, -1});
    // Devices are asked as they appear, in the background: the fault is for the next appearance.
    device.unplug();
    device.plug();
    QVERIFY(openDevicePage(type));
    QTRY_COMPARE_WITH_TIMEOUT(text("message"), message, kPageTimeoutMs);
    QCOMPARE(text("versionLabel"), QStringLiteral("Firmware Version: Unknown"));
    QVERIFY(!shown("availableLabel"));
    QVERIFY(!shown("updateButton"));
    QVERIFY(!shown("repairButton"));
    QCOMPARE(shown("helpLink"), link == QLatin1String("helpLink"));
    QCOMPARE(shown("accessHelpLink"), link == QLatin1String("accessHelpLink"));
    QVERIFY(shown(type == DeviceType::TessolinReceiver ? "secondDoneButton" : "doneButton"));

    // Nor does an UPDATE shown a moment earlier lead anywhere: the page stays, nothing is sent.
    sim.clearEvents();
    QSignalSpy statuses(m_mediator, &Mediator::updateStatusChanged);
    const Status before = m_mediator->getLastStatus();
    clickStaleUpdate();
    // Two ticks of the page.
    QTest::qWait(2 * kTickMs + kTickMs / 2);
    QCOMPARE(pageName(),
             type == DeviceType::TessolinReceiver ? QStringLiteral("receiverPage")
                                                  : QStringLiteral("headsetPage"));
    QCOMPARE(statuses.count(), 0);
    QCOMPARE(m_mediator->getLastStatus(), before);
    QVERIFY(!m_mediator->isRunning());
    QCOMPARE(device.mode(), mode);
    for (const Event& write : sim.events(Event::Write)) {
        QVERIFY(!write.data.startsWith(QByteArray::fromHex("020200")));     // the receiver's switch
        QVERIFY(!write.data.startsWith(QByteArray::fromHex("00ce020200"))); // the headset's
    }
    QCOMPARE(device.dfuTarget().transfersStarted(), 0);
}

void TestMainWindow::refusedFileNamesTheCause_data()
{
    QTest::addColumn<DeviceType>("type");
    QTest::addColumn<int>("fileFor");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QString>("cause");
    QTest::newRow("headset file for the receiver")
        << DeviceType::TessolinReceiver << int(DeviceKind::HeadsetDfu) << false
        << QStringLiteral("This file is not firmware for your receiver.");
    QTest::newRow("receiver file for the headset")
        << DeviceType::TessolinHeadset << int(DeviceKind::ReceiverDfu) << false
        << QStringLiteral("This file is not firmware for your headset.");
    QTest::newRow("damaged receiver file")
        << DeviceType::TessolinReceiver << int(DeviceKind::ReceiverDfu) << true
        << QStringLiteral("This file is damaged.");
}

// A picked file that cannot be installed is refused on the confirmation page, with its cause and no
// INSTALL, before anything is sent: the device stays in normal mode.
void TestMainWindow::refusedFileNamesTheCause()
{
    QFETCH(DeviceType, type);
    QFETCH(int, fileFor);
    QFETCH(bool, damaged);
    QFETCH(QString, cause);

    HidSim::SimDevice& device = addDevice(type);
    const QString file = writeImage(QStringLiteral("picked_T1.41.0.dfu"), DeviceKind(fileFor),
                                    damaged);
    QVERIFY(!file.isEmpty());
    QVERIFY(openDevicePage(type));
    QTRY_VERIFY_WITH_TIMEOUT(shown("updateButton"), kPageTimeoutMs);

    HidSim::Simulator& sim = HidSim::Simulator::instance();
    sim.clearEvents();
    QSignalSpy statuses(m_mediator, &Mediator::updateStatusChanged);
    pickFile(file);
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("installFilePage"), kPageTimeoutMs);
    QCOMPARE(text("fileName"), QStringLiteral("picked_T1.41.0.dfu"));
    QCOMPARE(text("cause"), cause);
    QVERIFY(shown("cause"));
    QVERIFY(!shown("installButton"));
    QVERIFY(!shown("change"));
    QVERIFY(shown("cancelButton"));
    QTest::qWait(500); // a switch, had one been sent, would show by now
    checkUntouched(device);
    QCOMPARE(statuses.count(), 0);

    clickItem("cancelButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(),
                              type == DeviceType::TessolinReceiver ? QStringLiteral("receiverPage")
                                                                   : QStringLiteral("headsetPage"),
                              kPageTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(shown("updateButton"), kPageTimeoutMs);
    checkUntouched(device);
}

// A file that was fine when confirmed and is damaged by the time INSTALL is clicked is still
// refused before the switch: the error page names the cause, TRY AGAIN leads back to the device.
void TestMainWindow::fileChangedAfterTheConfirmation()
{
    SimReceiver& receiver = addReceiver();
    const QString file = writeImage(QStringLiteral("picked_T1.41.0.dfu"), DeviceKind::ReceiverDfu);
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    QTRY_VERIFY_WITH_TIMEOUT(shown("updateButton"), kPageTimeoutMs);
    pickFile(file);
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("installFilePage"), kPageTimeoutMs);
    QVERIFY(shown("installButton"));
    QVERIFY(
        !writeImage(QStringLiteral("picked_T1.41.0.dfu"), DeviceKind::ReceiverDfu, true).isEmpty());

    HidSim::Simulator::instance().clearEvents();
    clickItem("installButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("errorPage"), kPageTimeoutMs);
    QCOMPARE(text("title"), QStringLiteral("Something went wrong…"));
    QCOMPARE(text("message"), kReceiverText);
    QCOMPARE(text("cause"), QStringLiteral("This file is damaged."));
    QVERIFY(closeButtonShown());
    QTest::qWait(500);
    checkUntouched(receiver);

    clickItem("tryAgainButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("receiverPage"), kPageTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(shown("updateButton"), kPageTimeoutMs);
}

void TestMainWindow::installFromAFile_data()
{
    QTest::addColumn<DeviceType>("type");
    QTest::addColumn<Version>("running");
    QTest::addColumn<int>("fileBcd");
    QTest::addColumn<bool>("drop"); // else picked in the dialog
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QByteArray>("name");   // the file's name, bytes as the system keeps them
    QTest::addColumn<QString>("shownName"); // as the page shows it

    const QByteArray plain("from-support.dfu");
    QTest::newRow("update, dropped")
        << DeviceType::TessolinReceiver << version(1, 40) << 0x0142 << true
        << "Firmware 1.42 for the receiver"
        << "Your receiver runs 1.40: this is an update." << plain << "from-support.dfu";
    QTest::newRow("reinstall on an up-to-date receiver, dropped")
        << DeviceType::TessolinReceiver << version(1, 41) << 0x0141 << true
        << "Firmware 1.41 for the receiver"
        << "Your receiver runs 1.41 already: this installs it again." << plain
        << "from-support.dfu";
    QTest::newRow("downgrade, headset, picked")
        << DeviceType::TessolinHeadset << version(1, 42) << 0x0141 << false
        << "Firmware 1.41 for the headset"
        << "Your headset runs 1.42: this installs an older version." << plain << "from-support.dfu";
    QTest::newRow("update, dropped, a name that is not UTF-8")
        << DeviceType::TessolinReceiver << version(1, 40) << 0x0142 << true
        << "Firmware 1.42 for the receiver"
        << "Your receiver runs 1.40: this is an update." << QByteArray("Rx_\xff\xfe_T1.42.0.dfu")
        << QStringLiteral("Rx_\uFFFD\uFFFD_T1.42.0.dfu");
}

// A file of the user's choice, dropped or picked: the confirmation says what it is and what it
// does, and INSTALL runs the update to the final page.
void TestMainWindow::installFromAFile()
{
    QFETCH(DeviceType, type);
    QFETCH(Version, running);
    QFETCH(int, fileBcd);
    QFETCH(bool, drop);
    QFETCH(QString, target);
    QFETCH(QString, change);
    QFETCH(QByteArray, name);
    QFETCH(QString, shownName);

    const bool receiver = type == DeviceType::TessolinReceiver;
    HidSim::SimDevice& device = receiver ? static_cast<HidSim::SimDevice&>(addReceiver(running))
                                         : static_cast<HidSim::SimDevice&>(addHeadset(running));
    const QString file = writeImage(QFile::decodeName(name),
                                    receiver ? DeviceKind::ReceiverDfu : DeviceKind::HeadsetDfu,
                                    false, quint16(fileBcd));
    QVERIFY(openDevicePage(type));
    QTRY_COMPARE_WITH_TIMEOUT(text("versionLabel"),
                              QStringLiteral("Firmware Version: ")
                                  + running.toString(QStringLiteral("M.m"), 10),
                              kPageTimeoutMs);
    QVERIFY(shown("installFromFileLink"));
    if (drop) {
        dropFile(file);
    } else {
        pickFile(file);
    }
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("installFilePage"), kPageTimeoutMs);
    QCOMPARE(text("title"), QStringLiteral("Install from a file"));
    QCOMPARE(text("fileName"), shownName);
    QCOMPARE(text("target"), target);
    QCOMPARE(text("change"), change);
    QVERIFY(!shown("cause"));
    QVERIFY(shown("installButton"));
    QCOMPARE(device.dfuTarget().transfersStarted(), 0);

    clickItem("installButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("progressPage"), kPageTimeoutMs);
    QVERIFY(runEnded());
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("finalPage"), kPageTimeoutMs);
    QCOMPARE(m_mediator->getLastStatus(), Status::Finished);
    const int bcd = fileBcd;
    QCOMPARE(device.firmware().number(),
             version(SimDfuTarget::bcdToDecimal(quint8(bcd >> 8)),
                     SimDfuTarget::bcdToDecimal(quint8(bcd)))
                 .number());
}

void TestMainWindow::cancelLeavesTheDeviceAlone()
{
    SimReceiver& receiver = addReceiver();
    const QString file = writeImage(QStringLiteral("picked_T1.42.0.dfu"), DeviceKind::ReceiverDfu,
                                    false, 0x0142);
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    QTRY_VERIFY_WITH_TIMEOUT(shown("updateButton"), kPageTimeoutMs);
    HidSim::Simulator::instance().clearEvents();
    dropFile(file);
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("installFilePage"), kPageTimeoutMs);
    QVERIFY(shown("installButton"));
    clickItem("cancelButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("receiverPage"), kPageTimeoutMs);
    QTest::qWait(500);
    checkUntouched(receiver);
    QCOMPARE(receiver.firmware().number(), version(1, 40).number());
    // A drop of something else is not taken.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(m_files.filePath(QStringLiteral("notes.txt")))});
    QDragEnterEvent enter(QPoint(270, 220), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_ui.window(), &enter);
    QVERIFY(!enter.isAccepted());
}

// The link opens the file dialog (Alt+UPDATE opens the same), also when the device is up to date
// and UPDATE is not offered.
void TestMainWindow::installLinkOpensTheDialog()
{
    addReceiver(version(1, 41));
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    QTRY_COMPARE_WITH_TIMEOUT(text("versionLabel"), QStringLiteral("Firmware Version: 1.41"),
                              kPageTimeoutMs);
    QVERIFY(!shown("updateButton"));
    QCOMPARE(text("installFromFileLink"), QStringLiteral("Install from a file…"));
    // Made only when asked for: none before the click.
    QVERIFY(!item("updateButton")->findChild<QObject*>(QStringLiteral("fileDialog")));
    clickItem("installFromFileLink");
    QObject* dialog = item("updateButton")->findChild<QObject*>(QStringLiteral("fileDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->property("visible").toBool(), kPageTimeoutMs);
    QCOMPARE(dialog->property("title").toString(), QStringLiteral("Please choose a file"));
    // Where the dialog is Qt's own, its symbol buttons have names in words for screen readers.
    const auto symbolNamed = [] {
        QStringList names;
        for (QQuickItem* item : windowItems(false)) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
            const QString name = face ? face->text(QAccessible::Name) : QString();
            if (name == QStringLiteral("\ue810") || name == QStringLiteral("\ue83e")
                || name == QStringLiteral("\u25e7")
                || name == QLatin1String("Up to the folder containing this one")) {
                names << name;
            }
        }
        return names;
    };
    QTRY_COMPARE_WITH_TIMEOUT(symbolNamed(),
                              QStringList{QStringLiteral("Up to the folder containing this one")},
                              kPageTimeoutMs);
    QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), kPageTimeoutMs);
    QCOMPARE(pageName(), QStringLiteral("receiverPage"));
}

// A file name of 60 characters shows whole in the file dialog at its own size: not elided, and
// inside the list's visible part, with no scrolling.
void TestMainWindow::dialogShowsALongNameWhole()
{
    QTemporaryDir folder;
    const QString name =
        QStringLiteral("Receiver firmware for the meeting room headsets, 1.41.00.dfu");
    QCOMPARE(name.size(), 60);
    QFile file(QDir(folder.path()).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    addReceiver(version(1, 40));
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    clickItem("installFromFileLink");
    QObject* dialog = item("updateButton")->findChild<QObject*>(QStringLiteral("fileDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->property("visible").toBool(), kPageTimeoutMs);
    QVERIFY(dialog->setProperty("folder", QUrl::fromLocalFile(folder.path())));

    // The text that shows the name, where Qt's own dialog draws it.
    const auto nameText = [&name]() -> QQuickItem* {
        for (QQuickItem* item : windowItems(true)) {
            if (item->isVisible() && item->property("text").toString() == name
                && item->inherits("QQuickText")) {
                return item;
            }
        }
        return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(nameText() != nullptr, kPageTimeoutMs);
    QQuickItem* text = nameText();
    const auto described = [text] {
        return QStringLiteral("text %1 px wide for %2 px of name")
            .arg(text->width())
            .arg(text->implicitWidth());
    };
    QTRY_VERIFY2_WITH_TIMEOUT(!text->property("truncated").toBool()
                                  && text->implicitWidth() <= text->width(),
                              qPrintable(described()), kPageTimeoutMs);
    // The list's visible part: the nearest scrolling view's viewport.
    QQuickItem* viewport = nullptr;
    for (QQuickItem* up = text->parentItem(); up && !viewport; up = up->parentItem()) {
        viewport = up->property("viewport").value<QQuickItem*>();
    }
    QVERIFY(viewport);
    const QRectF shown = text->mapRectToItem(viewport, QRectF(0, 0, text->implicitWidth(), 1));
    QVERIFY2(shown.left() >= 0 && shown.right() <= viewport->width(),
             qPrintable(QStringLiteral("name from x %1 to %2 in a list %3 px wide")
                            .arg(shown.left())
                            .arg(shown.right())
                            .arg(viewport->width())));

    QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), kPageTimeoutMs);
}

// An update that failed with the device left in update mode: the error page says what broke, and
// one click leads back to the page that offers the update again.
void TestMainWindow::deviceLeftInUpdateModeIsOfferedItsUpdate()
{
    SimReceiver& receiver = addReceiver();
    SimDfuTarget::Faults faults;
    faults.errorAtPercent = 5;
    receiver.dfuTarget().setFaults(faults);
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    QTRY_VERIFY_WITH_TIMEOUT(shown("updateButton"), kPageTimeoutMs);
    clickItem("updateButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("progressPage"), kPageTimeoutMs);
    QVERIFY(runEnded());
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("errorPage"), kPageTimeoutMs);
    QCOMPARE(text("cause"), QStringLiteral("The transfer to your receiver failed."));
    // Plugged in, switched into update mode, and back in it after the restart that follows the
    // failure.
    HidSim::Simulator& sim = HidSim::Simulator::instance();
    QTRY_VERIFY_WITH_TIMEOUT(sim.count(Event::Plug, receiver.id()) >= 3 && receiver.isPlugged(),
                             kPageTimeoutMs);
    QCOMPARE(receiver.mode(), Mode::Update);

    receiver.dfuTarget().setFaults(SimDfuTarget::Faults());
    // The device list follows the restart within a few milliseconds, not at the click.
    QTRY_COMPARE_WITH_TIMEOUT(m_mediator->count(DeviceType::TessolinReceiver), 1, kPageTimeoutMs);
    clickItem("tryAgainButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("receiverPage"), kPageTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(shown("updateButton"), kPageTimeoutMs);
    QCOMPARE(text("versionLabel"), QStringLiteral("Firmware Version: Unknown"));
    clickItem("updateButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("progressPage"), kPageTimeoutMs);
    QVERIFY(runEnded());
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("finalPage"), kPageTimeoutMs);
    QCOMPARE(receiver.firmware().number(), version(1, 41).number());
}

// An update that a kill cut short left its record's start and the picked image's copy: the page
// of the device, back in update mode, says so in place of its usual texts, and UPDATE finishes it
// with that image, which the journal then records as the window's.
void TestMainWindow::interruptedUpdateFinishedFromItsPage()
{
    Journal::JournalService* journal = m_mediator->journal();
    QVERIFY(journal);
    SimReceiver& receiver = addReceiver();
    const QString file = writeImage(QStringLiteral("picked_T1.42.0.dfu"), DeviceKind::ReceiverDfu,
                                    false, 0x0142);
    Journal::Record cut;
    cut.command = QStringLiteral("update");
    cut.device = QStringLiteral("receiver");
    cut.serial = receiver.serialNumber();
    cut.mode = QStringLiteral("normal");
    cut.firmwareBefore = QStringLiteral("1.40");
    cut.firmwareAsked = QStringLiteral("1.42");
    cut.image = QStringLiteral("picked_T1.42.0.dfu");
    cut.imagePath = file;
    const QString cutId = journal->begin(cut, file).id;
    QVERIFY(journal->flush(10000));
    const QString copy = journal->lastOf(receiver.serialNumber()).imageCopy;
    QVERIFY(QFile::exists(copy));
    QVERIFY(QFile::remove(file));
    receiver.switchMode(Mode::Update, 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_mediator->isDFU(DeviceType::TessolinReceiver), kPageTimeoutMs);

    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    QTRY_COMPARE_WITH_TIMEOUT(
        text("message"),
        QStringLiteral("The update to firmware 1.42 did not finish. UPDATE finishes it."),
        kPageTimeoutMs);
    QCOMPARE(text("versionLabel"), QString());
    QVERIFY(!shown("availableLabel"));
    QVERIFY(shown("updateButton"));
    clickItem("updateButton");
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("progressPage"), kPageTimeoutMs);
    QVERIFY(runEnded());
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("finalPage"), kPageTimeoutMs);
    QCOMPARE(receiver.firmware().number(), version(1, 42).number());

    QVERIFY(journal->flush(10000));
    const Journal::Record done = journal->lastOf(receiver.serialNumber());
    QVERIFY(done.id != cutId);
    QCOMPARE(done.result, QStringLiteral("updated"));
    QCOMPARE(done.mode, QStringLiteral("update"));
    QCOMPARE(done.image, cut.image);
    QCOMPARE(done.firmwareAfter, QStringLiteral("1.42"));
    Journal::JournalDatabase db;
    QVERIFY(db.open(journal->path(), Journal::JournalDatabase::Access::ReadOnly,
                    Journal::JournalDatabase::Sharing::Private)
                .isOpen());
    QCOMPARE(db.record(cutId).result, QStringLiteral("interrupted"));
    QCOMPARE(db.record(done.id).imageSha256, db.record(cutId).imageSha256);
    QCOMPARE(db.record(done.id).program, QStringLiteral("tst_mainwindow"));
    QVERIFY(!QFile::exists(copy));

    // Finished, the page of a device in update mode is the usual one again.
    receiver.switchMode(Mode::Update, 0);
    clickItem("doneButton");
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    QTRY_COMPARE_WITH_TIMEOUT(text("message"),
                              QStringLiteral("Your receiver can’t be paired during the update."),
                              kPageTimeoutMs);
    QCOMPARE(text("versionLabel"), QStringLiteral("Firmware Version: Unknown"));
}

// A receiver that keeps pairing for ever: past the limit the run ends as a pairing that found no
// headset, with the pairing end sent and the window free again.
void TestMainWindow::repairMeetsItsTimeLimit()
{
    m_mediator->setRepairTimeLimitMs(1500);
    SimReceiver& receiver = addReceiver();
    QVERIFY(startRepair(receiver, SimReceiver::Pairing::StillPairing));
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("progressPage"), kPageTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(text("statusLabel"),
                              QStringLiteral("Pairing your receiver with your headset…"),
                              kRunTimeoutMs);
    QVERIFY(runEnded());
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("noDeviceRepairPage"), kPageTimeoutMs);
    QCOMPARE(m_mediator->getLastStatus(), Status::Failed);
    checkRestored();
    const QVector<Event> ends = HidSim::Simulator::instance().events(Event::Write, receiver.id(),
                                                                     SimReceiver::kAuxInterface);
    QCOMPARE(ends.size(), 1);
    QVERIFY(ends.constFirst().data.startsWith(QByteArray::fromHex("03ce022200")));
    // In the journal as the command line words it.
    const Journal::Record record = newestRecordOf(receiver.serialNumber());
    QCOMPARE(record.command, QStringLiteral("repair"));
    QCOMPARE(record.result, QStringLiteral("timeout"));
    QCOMPARE(record.cause, m_mediator->failureCause());
}

void TestMainWindow::refusedCloseIsExplained_data()
{
    QTest::addColumn<bool>("repair");
    QTest::addColumn<QString>("note");
    QTest::newRow("re-pair") << true
                             << QStringLiteral(
                                    "Pellora can’t close until the re-pair is finished.");
    QTest::newRow("update") << false
                            << QStringLiteral("Pellora can’t close until the update is finished.");
}

// A close asked for while an operation runs is refused with a line that says why, gone again
// after a few seconds (shortened here).
void TestMainWindow::refusedCloseIsExplained()
{
    QFETCH(bool, repair);
    QFETCH(QString, note);
    m_ui.window()->setProperty("refusedCloseNoteMs", 800);
    SimReceiver& receiver = addReceiver();
    SimReceiver::Pairing pairing;
    pairing.outcome = SimReceiver::Pairing::StillPairing;
    receiver.setPairing(pairing);
    SimDfuTarget::Faults faults;
    faults.flashMsPerBlock = 5; // a transfer of minutes
    receiver.dfuTarget().setFaults(faults);
    QVERIFY(openDevicePage(DeviceType::TessolinReceiver));
    QTRY_VERIFY_WITH_TIMEOUT(shown("updateButton"), kPageTimeoutMs);
    if (repair) {
        clickItem("repairButton");
        clickItem("nextButton");
    } else {
        clickItem("updateButton");
    }
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("progressPage"), kPageTimeoutMs);
    auto* noteItem = m_ui.window()->findChild<QQuickItem*>(QStringLiteral("refusedCloseNote"));
    QVERIFY(noteItem);
    QVERIFY(!noteItem->isVisible());

    QVERIFY(!m_ui.window()->close());
    QVERIFY(m_ui.window()->isVisible());
    QVERIFY(noteItem->isVisible());
    QCOMPARE(noteItem->property("text").toString(), note);
    QCOMPARE(noteItem->property("lineCount").toInt(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!noteItem->isVisible(), 10000);
    QCOMPARE(pageName(), QStringLiteral("progressPage"));

    // Shown again on the next try, and gone with the operation.
    QVERIFY(!m_ui.window()->close());
    QVERIFY(noteItem->isVisible());
    QVERIFY(m_mediator->cancel());
    QVERIFY(runEnded());
    QVERIFY(!noteItem->isVisible());
    QVERIFY(m_ui.window()->close());
}

// Without a browser to open, "Help me" puts the support address in the window, selected, and a
// click copies it.
void TestMainWindow::helpWithoutABrowser()
{
    SimReceiver& receiver = addReceiver();
    QVERIFY(startRepair(receiver, SimReceiver::Pairing::Failed));
    QTRY_COMPARE_WITH_TIMEOUT(pageName(), QStringLiteral("noDeviceRepairPage"), kRunTimeoutMs);
    QVERIFY(!shown("supportAddress"));

    // Nothing that could open a web page is to be found.
    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    const QByteArray defaultBrowser = qgetenv("DEFAULT_BROWSER");
    qputenv("PATH", QFile::encodeName(emptyPath.path()));
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    clickItem("helpLink");
    qputenv("PATH", path);
    if (!browser.isNull()) {
        qputenv("BROWSER", browser);
    }
    if (!defaultBrowser.isNull()) {
        qputenv("DEFAULT_BROWSER", defaultBrowser);
    }

    const QString address = m_app.supportUrl().toString();
    QTRY_VERIFY_WITH_TIMEOUT(shown("supportAddress"), kPageTimeoutMs);
    QVERIFY(!shown("helpLink"));
    QCOMPARE(text("supportAddress"), address);
    QCOMPARE(item("supportAddress")->property("selectedText").toString(), address);
    // Inside the window once laid out (the address wraps where the page is narrow).
    for (const char* name : {"supportAddress", "copyAddress"}) {
        QQuickItem* part = item(name);
        const auto where = [&] {
            return part->mapRectToScene(QRectF(0, 0, part->width(), part->height()));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(
            QRectF(0, 0, m_ui.window()->width(), m_ui.window()->height()).contains(where()), name,
            kPageTimeoutMs);
    }
    QVERIFY(m_ui.window()->grabWindow().save(
        QDir::current().absoluteFilePath(QStringLiteral("e2e-support-address.png"))));
    QGuiApplication::clipboard()->clear();
    clickItem("copyAddress");
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), address, kPageTimeoutMs);
    QCOMPARE(pageName(), QStringLiteral("noDeviceRepairPage"));
    QVERIFY(!m_mediator->isRunning());
}

int main(int argc, char** argv)
{
    return runWindowTest<TestMainWindow>(argc, argv);
}

#include "tst_mainwindow.moc"
