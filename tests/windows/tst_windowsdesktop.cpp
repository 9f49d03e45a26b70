// What the Windows build tells the interface and asks of Windows, checked through Windows' own
// calls: the system and its real version, the close command of a window's system menu, the
// thread's execution state, and the file dialog the pages open.

#include "app/Application.h"
#include "app/Registration.h"
#include "common/IAppExtension.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QWindow>
#include <QtTest>

#include <memory>

#include <windows.h>

namespace {

// The version as the kernel has it, which no compatibility manifest changes.
QString kernelVersion()
{
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    // A handle lookup without a reference count is enough here: ntdll.dll is mapped into every
    // Windows process, so there is nothing to load or to free.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // GetProcAddress returns a generic function pointer. The step through void* keeps compilers
    // from warning about a cast between unrelated function types.
    auto get = ntdll ? reinterpret_cast<RtlGetVersionFunction>(
                   reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                     : nullptr;
    OSVERSIONINFOW info{};
    // Windows reads this field to tell which structure it was given, so it has to be set before
    // the call.
    info.dwOSVersionInfoSize = sizeof info;
    // The function returns zero on success. Anything else yields an empty string, which
    // systemAndVersion() rejects before it compares.
    if (!get || get(&info) != 0) {
        return QString();
    }
    return QStringLiteral("%1.%2.%3")
        .arg(info.dwMajorVersion)
        .arg(info.dwMinorVersion)
        .arg(info.dwBuildNumber);
}

// True only if the system menu has a close command and that command is greyed. A window without
// the command therefore reads as not greyed.
bool closeCommandGreyed(QWindow& window)
{
    // winId() creates the native window if there is none yet. FALSE asks for the window's menu as
    // it stands, where TRUE would reset it to the default one.
    HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(window.winId()), FALSE);
    // GetMenuState returns -1 for a command the menu lacks. That value has every bit set, so
    // without the test below it would pass for greyed.
    const UINT state = menu ? GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) : UINT(-1);
    return state != UINT(-1) && (state & MF_GRAYED) != 0;
}

// The thread's execution state, read by setting the one the program leaves when sleep is allowed.
EXECUTION_STATE executionState()
{
    // The call returns the state it replaces, so reading also clears: a second read gives
    // ES_CONTINUOUS alone. The state belongs to the calling thread, so the read must come from the
    // thread that made the request.
    return SetThreadExecutionState(ES_CONTINUOUS);
}

} // namespace

class TestWindowsDesktop : public QObject {
    Q_OBJECT

public:
    explicit TestWindowsDesktop(Application& app)
        : m_app(app)
        , m_extension(qobject_cast<Common::IAppExtension*>(app.appExtension()))
    {
    }

private slots:
    void initTestCase();
    void systemAndVersion();
    void closeCommand();
    void windowWithoutCloseButtonIsLeftAlone();
    void sleepIsAStateNotACount();
    void fileDialogIsTheSystemOne();

private:
    Application& m_app;
    Common::IAppExtension* m_extension;
};

// Qt Test runs this first and skips the test functions if it fails, so they can use m_extension
// without a check.
void TestWindowsDesktop::initTestCase()
{
    QVERIFY(m_extension);
}

void TestWindowsDesktop::systemAndVersion()
{
    QCOMPARE(m_app.getOSType(), QStringLiteral("windows"));
    const QString expected = kernelVersion();
    QVERIFY(!expected.isEmpty());
    QCOMPARE(m_app.getOSKernelVersion(), expected);
    // The third part is the build: "10.0.19045" gives 19045. A missing part gives an empty text,
    // which converts to 0 and fails.
    QVERIFY2(m_app.getOSKernelVersion().split(QLatin1Char('.')).value(2).toInt() > 0,
             qPrintable(m_app.getOSKernelVersion()));
}

void TestWindowsDesktop::closeCommand()
{
    QWindow window;
    window.setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint
                    | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!closeCommandGreyed(window));

    // Disabling twice must leave the same state as once, and the single enabling call below must
    // undo both.
    for (int round = 0; round < 2; ++round) {
        m_extension->setCloseButtonEnabled(&window, false);
        QVERIFY(closeCommandGreyed(window));
    }
    m_extension->setCloseButtonEnabled(&window, true);
    QVERIFY(!closeCommandGreyed(window));
    // Neither null nor an object that is not a window may change the window under test.
    m_extension->setCloseButtonEnabled(nullptr, false);
    m_extension->setCloseButtonEnabled(&m_app, false);
    QVERIFY(!closeCommandGreyed(window));
}

void TestWindowsDesktop::windowWithoutCloseButtonIsLeftAlone()
{
    QWindow window;
    window.setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                    | Qt::WindowSystemMenuHint);
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Compared with its own earlier state, so the case does not depend on how the menu of such a
    // window looks at first.
    const bool before = closeCommandGreyed(window);
    m_extension->setCloseButtonEnabled(&window, false);
    QCOMPARE(closeCommandGreyed(window), before);
}

void TestWindowsDesktop::sleepIsAStateNotACount()
{
    // Clears whatever the thread held before, so that the next read shows only what the calls
    // below set.
    executionState();
    QVERIFY(m_extension->setSystemSleepEnabled(false));
    QVERIFY(m_extension->setSystemSleepEnabled(false));
    QCOMPARE(executionState(),
             EXECUTION_STATE(ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_AWAYMODE_REQUIRED));

    // The read above has already cleared the request, so it is made again before one enabling call
    // has to remove it.
    QVERIFY(m_extension->setSystemSleepEnabled(false));
    QVERIFY(m_extension->setSystemSleepEnabled(true));
    QCOMPARE(executionState(), EXECUTION_STATE(ES_CONTINUOUS));
}

// Alt+UPDATE opens Windows' own file dialog (Qt.labs.platform), with the page's title and filter.
void TestWindowsDesktop::fileDialogIsTheSystemOne()
{
    // Declared first so that it is destroyed last, after the component and the button made with
    // it.
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("App"), &m_app);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/parts/UpdateButton.qml")));
    std::unique_ptr<QObject> button(component.create());
    QVERIFY2(button, qPrintable(component.errorString()));
    // Made when the user first asks for a file; asked for here without opening it.
    QVERIFY(!button->findChild<QObject*>(QStringLiteral("fileDialog")));
    QVariant made;
    // A QML function without declared types returns a QVariant, so the return argument must be one
    // too.
    QVERIFY(QMetaObject::invokeMethod(button.get(), "dialog", Q_RETURN_ARG(QVariant, made)));
    auto* dialog = button->findChild<QObject*>(QStringLiteral("fileDialog"));
    QVERIFY(dialog);
    QCOMPARE(made.value<QObject*>(), dialog);
    // Checked by class name along the inheritance chain, because an object declared in QML can
    // have a generated class of its own on top.
    QVERIFY2(dialog->inherits("QQuickPlatformFileDialog"),
             dialog->metaObject()->superClass()->className());
    QCOMPARE(dialog->property("title").toString(), QStringLiteral("Please choose a file"));
    QCOMPARE(dialog->property("nameFilters").toStringList(),
             QStringList{QStringLiteral("DFU files (*.dfu)")});
    const QUrl home = QUrl::fromLocalFile(QDir::homePath());
    // Compared in lower case because Windows paths ignore case and the two sources may spell the
    // drive letter differently.
    QCOMPARE(dialog->property("folder").toUrl().toLocalFile().toLower(),
             home.toLocalFile().toLower());
}

// Written out because the tests need the program's own Application, made after the types are
// registered. It is declared before the test object and so outlives it.
int main(int argc, char** argv)
{
    registerTypes();
    Application app(argc, argv);
    TestWindowsDesktop test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowsdesktop.moc"
