/*
 * Drives the application's extension object against real top-level windows and compares Qt's view
 * of them with the window manager hints stored on the X server. One setup step borrows the
 * extension from the running application, opens a second X connection and looks up the hint atom;
 * the tests share these. A typical test shows a window, waits until it is exposed, calls the
 * extension, then checks both the Qt flags and the property read back over the second connection.
 * The program supplies its own main because the application must exist before the test object that
 * refers to it.
 */
#include "app/Application.h"
#include "common/AppExtension.h"

#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

// The close button and the window operations on a real X server, and the application's answer
// to an activate command. What the window manager would see is read back from the X server.
class TestCloseButton : public QObject {
    Q_OBJECT

public:
    explicit TestCloseButton(Application& app)
        : m_app(app)
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();

    void ignoresWhatIsNoWindow_data();
    void ignoresWhatIsNoWindow();
    void windowWithoutCloseHintUnchanged();
    void disableAndRestore_data();
    void disableAndRestore();
    void decorateWindowChangesNothing();
    void activateRestoresWindows_data();
    void activateRestoresWindows();

private:
    // Whether the window offers the close function to the window manager; -1: cannot be read.
    int closeFunctionOffered(const QWindow& window);
    std::unique_ptr<QWindow> makeWindow(Qt::WindowFlags flags);

    Application& m_app;
    // Borrowed from the application and not deleted here; it stays null when setup skips or fails
    // early.
    Common::IAppExtension* m_extension = nullptr;
    xcb_connection_t* m_xcb = nullptr;
    // Atom numbers are handed out by the running server, so this one is looked up in initTestCase.
    xcb_atom_t m_motifHints = XCB_ATOM_NONE;
};

namespace {
constexpr Qt::WindowFlags kMainWindowFlags = Qt::Window | Qt::CustomizeWindowHint
    | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint
    | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
// A bit of the first hint word, saying that the second word is valid. The two constants below are
// bits of that second word, which is why equal values do not clash.
constexpr std::uint32_t kHintsFunctions = 1U << 0;
constexpr std::uint32_t kFunctionAll = 1U << 0;
constexpr std::uint32_t kFunctionClose = 1U << 5;
constexpr int kWaitMs = 10000;
} // namespace

void TestCloseButton::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        QSKIP("needs an X server (QT_QPA_PLATFORM=xcb)");
    }
    // The cast yields null if the object does not implement the interface, so the check below
    // stops the run before a test uses it.
    m_extension = qobject_cast<Common::IAppExtension*>(m_app.appExtension());
    QVERIFY(m_extension);
    m_xcb = xcb_connect(nullptr, nullptr);
    QVERIFY(m_xcb && !xcb_connection_has_error(m_xcb));
    const char name[] = "_MOTIF_WM_HINTS";
    // The length leaves out the terminating zero: 16 - 1 = 15 characters. The 0 before it has the
    // server create the atom if no client has used the name yet. The reply is heap memory that the
    // caller must free.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(m_xcb, xcb_intern_atom(m_xcb, 0, sizeof name - 1, name), nullptr);
    QVERIFY(atom);
    m_motifHints = atom->atom;
    std::free(atom);
}

void TestCloseButton::cleanupTestCase()
{
    // Still null when initTestCase skipped on another platform, before connecting.
    if (m_xcb) {
        xcb_disconnect(m_xcb);
    }
}

int TestCloseButton::closeFunctionOffered(const QWindow& window)
{
    // A blocking round trip that reads up to five 32-bit words from offset 0 without deleting the
    // property.
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(m_xcb,
                               xcb_get_property(m_xcb, 0, static_cast<xcb_window_t>(window.winId()),
                                                m_motifHints, XCB_GET_PROPERTY_TYPE_ANY, 0, 5),
                               nullptr);
    if (!reply) {
        return -1;
    }
    int offered = 1; // without hints a window manager offers every function
    // The value length is in bytes, so 8 covers the two words read below. A window without the
    // property gives format 0 and keeps the default of 1.
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 8) {
        const auto* hints = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        if (hints[0] & kHintsFunctions) {
            // Example: 0x20 lists close alone and gives 1; 0x21 means everything except close and
            // gives 0; 0x01 gives 1 and 0x00 gives 0.
            const bool all = hints[1] & kFunctionAll; // then the other bits are exceptions
            const bool close = hints[1] & kFunctionClose;
            offered = all != close ? 1 : 0;
        }
    }
    std::free(reply);
    return offered;
}

// The caller owns the window, and dropping the pointer destroys it. It has been shown on return
// but may not be on screen yet, so tests wait for exposure before reading anything back.
std::unique_ptr<QWindow> TestCloseButton::makeWindow(Qt::WindowFlags flags)
{
    auto window = std::make_unique<QWindow>();
    window->setFlags(flags);
    window->setTitle(QStringLiteral("close button test"));
    window->resize(200, 100);
    window->show();
    return window;
}

void TestCloseButton::ignoresWhatIsNoWindow_data()
{
    QTest::addColumn<bool>("null");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("null, disable") << true << false;
    QTest::newRow("null, enable") << true << true;
    QTest::newRow("QObject, disable") << false << false;
    QTest::newRow("QObject, enable") << false << true;
}

void TestCloseButton::ignoresWhatIsNoWindow()
{
    QFETCH(bool, null);
    QFETCH(bool, enabled);
    QObject object;
    object.setObjectName(QStringLiteral("plain"));
    // In the null rows the object is never passed, so those rows check just that the call returns.
    m_extension->setCloseButtonEnabled(null ? nullptr : &object, enabled);
    QCOMPARE(object.objectName(), QStringLiteral("plain"));
    QCOMPARE(object.dynamicPropertyNames(), QList<QByteArray>());
}

void TestCloseButton::windowWithoutCloseHintUnchanged()
{
    const Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    auto window = makeWindow(flags);
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), kWaitMs));
    // Qt and this test talk to the server over separate connections with no order between them, so
    // the first read may come too early and is retried.
    QTRY_COMPARE_WITH_TIMEOUT(closeFunctionOffered(*window), 0, kWaitMs);

    // Covers a change in each direction and a repeated call; the flags must match after every
    // step, not merely at the end.
    for (bool enabled : {false, true, true, false}) {
        m_extension->setCloseButtonEnabled(window.get(), enabled);
        QCOMPARE(window->flags(), flags);
    }
    // Enabling must not hand a close function to a window that never had one.
    m_extension->setCloseButtonEnabled(window.get(), true);
    QCoreApplication::processEvents();
    QCOMPARE(closeFunctionOffered(*window), 0);
}

void TestCloseButton::disableAndRestore_data()
{
    QTest::addColumn<QList<bool>>("calls");
    QTest::addColumn<bool>("offered");

    QTest::newRow("disable") << QList<bool>{false} << false;
    QTest::newRow("disable twice") << QList<bool>{false, false} << false;
    QTest::newRow("disable, enable") << QList<bool>{false, true} << true;
    // One enable undoes two disables: the calls set a state and are not counted.
    QTest::newRow("disable twice, enable") << QList<bool>{false, false, true} << true;
    QTest::newRow("enable twice") << QList<bool>{true, true} << true;
    QTest::newRow("disable, enable, disable") << QList<bool>{false, true, false} << false;
}

void TestCloseButton::disableAndRestore()
{
    QFETCH(QList<bool>, calls);
    QFETCH(bool, offered);

    auto window = makeWindow(kMainWindowFlags);
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), kWaitMs));
    // Makes sure close is offered at the start, so that a later 0 can be put down to the calls
    // below.
    QTRY_COMPARE_WITH_TIMEOUT(closeFunctionOffered(*window), 1, kWaitMs);

    for (bool enabled : calls) {
        m_extension->setCloseButtonEnabled(window.get(), enabled);
    }
    QTRY_COMPARE_WITH_TIMEOUT(closeFunctionOffered(*window), offered ? 1 : 0, kWaitMs);
    QCOMPARE(window->flags().testFlag(Qt::WindowCloseButtonHint), offered);
    // Everything but the close function stays as it was.
    QCOMPARE(window->flags() | Qt::WindowCloseButtonHint, kMainWindowFlags);
    QVERIFY(window->isVisible());
}

void TestCloseButton::decorateWindowChangesNothing()
{
    auto window = makeWindow(kMainWindowFlags);
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), kWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(closeFunctionOffered(*window), 1, kWaitMs);
    const QString title = window->title();

    m_extension->decorateWindow(window.get());
    m_extension->decorateWindow(nullptr);
    QCoreApplication::processEvents();
    QCOMPARE(window->flags(), kMainWindowFlags);
    QCOMPARE(window->title(), title);
    QCOMPARE(closeFunctionOffered(*window), 1);
    QCOMPARE(window->dynamicPropertyNames(), QList<QByteArray>());
}

void TestCloseButton::activateRestoresWindows_data()
{
    QTest::addColumn<Qt::WindowState>("before");
    QTest::addColumn<Qt::WindowState>("after");
    QTest::newRow("maximised stays maximised") << Qt::WindowMaximized << Qt::WindowMaximized;
    // The one row where the state changes: activation clears minimised but must leave a maximised
    // window alone.
    QTest::newRow("minimised comes back normal") << Qt::WindowMinimized << Qt::WindowNoState;
    QTest::newRow("normal stays normal") << Qt::WindowNoState << Qt::WindowNoState;
}

void TestCloseButton::activateRestoresWindows()
{
    QFETCH(Qt::WindowState, before);
    QFETCH(Qt::WindowState, after);

    auto window = makeWindow(Qt::Window);
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), kWaitMs));
    window->setWindowState(before);
    QCOMPARE(window->windowStates(), Qt::WindowStates(before));

    // The state is compared straight after the emit without retrying, so the handler must have
    // done its work by the time the emit returns.
    emit m_extension->activateRequested();
    QCOMPARE(window->windowStates(), Qt::WindowStates(after));
    QVERIFY(window->isVisible());
}

int main(int argc, char** argv)
{
    // The application object takes the single-instance marker: keep it apart from other tests.
    QTemporaryDir runtime;
    // Has to be set before the application is constructed. The directory is declared first and
    // therefore removed last, after the application is gone.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    Application app(argc, argv);
    TestCloseButton test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_closebutton.moc"
