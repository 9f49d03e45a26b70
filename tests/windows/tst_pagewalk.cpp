// The real main window, application object and mediator over the simulated devices, walked through
// every page with mouse clicks: at each page it writes a picture of the window (<page>.png) and its
// layout (<page>.json: every visible item with a name or a text, its place in the window and its
// text). Built for Windows and run under wine, and built for Linux from the same source, so that
// the two renderings of each page can be compared (tests/windows/compare-pages.py). Usage:
// tst_pagewalk [QtTest options]; the output folder is PELLORA_PAGEWALK_DIR.

#include "app/Application.h"
#include "hidsim/HidSim.h"
#include "hidsim/SimDfuTarget.h"
#include "hidsim/SimHeadset.h"
#include "hidsim/SimReceiver.h"
#include "tests/support/WindowRig.h"
#include "uimediator/UIFirmwareUpdateMediator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using HidSim::SimDfuTarget;
using HidSim::SimHeadset;
using HidSim::SimReceiver;
using Mediator = UIMediator::UIFirmwareUpdateMediator;

namespace {

constexpr int kPageTimeoutMs = 20000;
constexpr int kRunTimeoutMs = 240000;
// Long enough for the page transition, the layouts and the pictures.
constexpr int kSettleMs = 600;

Version version(int major, int minor)
{
    return Version(Version::makeNumber(quint8(major), quint8(minor), 0), 0);
}

} // namespace

class TestPageWalk : public QObject {
    Q_OBJECT

public:
    explicit TestPageWalk(Application& app)
        : m_mediator(qobject_cast<Mediator*>(app.firmwareUpdateMediator()))
        , m_ui(app)
    {
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void welcome();
    void updateStallsAndFails();
    void headsetUpdate();
    void repairFails();
    void severalReceivers();

private:
    SimReceiver& addReceiver(const Version& firmware = version(1, 40))
    {
        return m_ui.addReceiver(firmware);
    }
    SimHeadset& addHeadset(const Version& firmware = version(1, 40))
    {
        return m_ui.addHeadset(firmware);
    }

    QString pageName() const { return m_ui.pageName(); }
    QQuickItem* item(const char* name) const { return m_ui.item(name); }
    bool waitForPage(const QString& name, int timeoutMs = kPageTimeoutMs) const
    {
        return m_ui.waitForPage(name, timeoutMs);
    }
    bool clickItem(const char* name) { return m_ui.clickWhenReady(name, kPageTimeoutMs); }
    // Loads the main window; false when it does not come up on the welcome page.
    bool openWindow();
    // Writes <name>.png and <name>.json once the page has settled.
    bool shoot(const QString& name, int settleMs = kSettleMs);

    Mediator* m_mediator;
    QDir m_out;
    WindowRig m_ui;
};

void TestPageWalk::initTestCase()
{
    QVERIFY(m_mediator);
    const QString dir = qEnvironmentVariable("PELLORA_PAGEWALK_DIR");
    QVERIFY2(!dir.isEmpty(), "PELLORA_PAGEWALK_DIR names the output folder");
    QVERIFY(QDir().mkpath(dir));
    m_out = QDir(dir);
}

void TestPageWalk::init()
{
    HidSim::Simulator::instance().reset();
}

void TestPageWalk::cleanup()
{
    if (m_mediator->isRunning()) {
        m_mediator->cancel();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!m_mediator->isRunning(), kRunTimeoutMs);
    QCoreApplication::processEvents();
    m_ui.close();
}

namespace {

// Every visible item that has a name or shows a text, in tree order, with its place in the window.
void describe(QQuickItem* item, const QString& path, QJsonArray& out)
{
    if (!item->isVisible() || item->opacity() <= 0.0) {
        return;
    }
    const QString name = item->objectName();
    const QVariant text = item->property("text");
    const QString here = name.isEmpty() ? path : path + QLatin1Char('/') + name;
    if ((!name.isEmpty() || (text.isValid() && !text.toString().isEmpty())) && item->width() > 0
        && item->height() > 0) {
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        QJsonObject entry{{QStringLiteral("path"), here},
                          {QStringLiteral("x"), qRound(box.x())},
                          {QStringLiteral("y"), qRound(box.y())},
                          {QStringLiteral("width"), qRound(box.width())},
                          {QStringLiteral("height"), qRound(box.height())}};
        if (text.isValid()) {
            entry.insert(QStringLiteral("text"), text.toString());
        }
        out.append(entry);
    }
    for (QQuickItem* child : item->childItems()) {
        describe(child, here, out);
    }
}

} // namespace

bool TestPageWalk::shoot(const QString& name, int settleMs)
{
    QTest::qWait(settleMs);
    const QImage picture = m_ui.window()->grabWindow();
    if (picture.isNull() || !picture.save(m_out.filePath(name + QStringLiteral(".png")))) {
        qWarning("cannot write the picture of %s", qPrintable(name));
        return false;
    }
    QJsonArray items;
    describe(m_ui.window()->contentItem(), QString(), items);
    QFile layout(m_out.filePath(name + QStringLiteral(".json")));
    if (!layout.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    const QJsonObject document{{QStringLiteral("page"), pageName()},
                               {QStringLiteral("width"), picture.width()},
                               {QStringLiteral("height"), picture.height()},
                               {QStringLiteral("items"), items}};
    return layout.write(QJsonDocument(document).toJson()) > 0;
}

bool TestPageWalk::openWindow()
{
    return m_ui.open() && m_ui.window()->size() == QSize(540, 440)
        && waitForPage(QStringLiteral("welcomePage"));
}

// The welcome page without devices, then with both.
void TestPageWalk::welcome()
{
    QVERIFY(openWindow());
    QVERIFY(shoot(QStringLiteral("welcome-no-device")));

    addReceiver();
    addHeadset();
    QTRY_VERIFY_WITH_TIMEOUT(item("headsetButton") && item("headsetButton")->isEnabled(),
                             kPageTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(item("receiverButton")->isEnabled(), kPageTimeoutMs);
    QVERIFY(shoot(QStringLiteral("welcome-both")));
}

// The receiver page offering 1.41, an update that stops answering half-way, and its error page.
void TestPageWalk::updateStallsAndFails()
{
    SimReceiver& receiver = addReceiver();
    SimDfuTarget::Faults faults;
    faults.silentFromPercent = 50;
    receiver.dfuTarget().setFaults(faults);
    QVERIFY(openWindow());

    QVERIFY(clickItem("receiverButton"));
    QVERIFY(waitForPage(QStringLiteral("receiverPage")));
    QTRY_COMPARE_WITH_TIMEOUT(item("availableLabel")->property("text").toString(),
                              QStringLiteral("1.41 available"), kPageTimeoutMs);
    QVERIFY(shoot(QStringLiteral("receiver-update")));

    QVERIFY(clickItem("updateButton"));
    QVERIFY(waitForPage(QStringLiteral("progressPage")));
    QTRY_VERIFY_WITH_TIMEOUT(item("gauge") && item("gauge")->isVisible(), kRunTimeoutMs);
    // The device is silent from half of the image on: the gauge stays where it stopped until the
    // transfer gives up on the device (two seconds).
    int percents = -1;
    QElapsedTimer still;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const int now = m_ui.page()->property("percents").toInt();
            if (now != percents || now == 0) {
                percents = now;
                still.start();
            }
            // Where the device fell silent (a pause of the memory before it is no stop), for
            // longer than the transfer's progress interval (500 ms), shorter than its time limit.
            return percents >= faults.silentFromPercent - 1 && still.elapsed() >= 900;
        }(),
        kRunTimeoutMs);
    QVERIFY(shoot(QStringLiteral("progress-updating"), 100));
    QCOMPARE(pageName(), QStringLiteral("progressPage"));

    QVERIFY(waitForPage(QStringLiteral("errorPage"), kRunTimeoutMs));
    QVERIFY(shoot(QStringLiteral("error-receiver")));
}

// The headset page, a whole update and the final page.
void TestPageWalk::headsetUpdate()
{
    addHeadset();
    QVERIFY(openWindow());
    QVERIFY(clickItem("headsetButton"));
    QVERIFY(waitForPage(QStringLiteral("headsetPage")));
    QTRY_VERIFY_WITH_TIMEOUT(item("updateButton") && item("updateButton")->isVisible(),
                             kPageTimeoutMs);
    QVERIFY(shoot(QStringLiteral("headset-update")));

    QVERIFY(clickItem("updateButton"));
    QVERIFY(waitForPage(QStringLiteral("progressPage")));
    QVERIFY(waitForPage(QStringLiteral("finalPage"), kRunTimeoutMs));
    QVERIFY(shoot(QStringLiteral("final")));
    QVERIFY(clickItem("doneButton"));
    QVERIFY(waitForPage(QStringLiteral("welcomePage")));
}

// The re-pair instructions, the re-pair running, and the page of a receiver that found no headset.
void TestPageWalk::repairFails()
{
    SimReceiver& receiver = addReceiver();
    SimReceiver::Pairing pairing;
    pairing.outcome = SimReceiver::Pairing::Failed;
    pairing.pendingAnswers = 15;
    receiver.setPairing(pairing);
    QVERIFY(openWindow());

    QVERIFY(clickItem("receiverButton"));
    QVERIFY(waitForPage(QStringLiteral("receiverPage")));
    QVERIFY(clickItem("repairButton"));
    QVERIFY(waitForPage(QStringLiteral("repairPage")));
    QVERIFY(shoot(QStringLiteral("repair")));

    QVERIFY(clickItem("nextButton"));
    QVERIFY(waitForPage(QStringLiteral("progressPage")));
    QTRY_VERIFY_WITH_TIMEOUT(item("busyIndicator") && item("busyIndicator")->isVisible(),
                             kRunTimeoutMs);
    QVERIFY(shoot(QStringLiteral("progress-repairing")));

    QVERIFY(waitForPage(QStringLiteral("noDeviceRepairPage"), kRunTimeoutMs));
    QVERIFY(shoot(QStringLiteral("repair-failed")));
}

// Two receivers: updates go to exactly one.
void TestPageWalk::severalReceivers()
{
    addReceiver();
    addReceiver();
    QVERIFY(openWindow());
    QVERIFY(clickItem("receiverButton"));
    QVERIFY(waitForPage(QStringLiteral("multiDevicePage")));
    QVERIFY(shoot(QStringLiteral("multi-receiver")));
}

int main(int argc, char** argv)
{
    return runWindowTest<TestPageWalk>(argc, argv);
}

#include "tst_pagewalk.moc"
