#pragma once

#include "base/Version.h"

#include <QString>
#include <QTest>

#include <functional>
#include <memory>

class Application;
class QQmlApplicationEngine;
class SimulatedHost;
class QQuickItem;
class QQuickWindow;

namespace HidSim {
class SimDevice;
class SimHeadset;
class SimReceiver;
} // namespace HidSim

// The real main window over the simulated devices, for the tests that click through its pages:
// the window the application object's engine shows, the devices plugged in for it, and the
// current page's items by name.
class WindowRig {
public:
    explicit WindowRig(Application& app);
    ~WindowRig();

    WindowRig(const WindowRig&) = delete;
    WindowRig& operator=(const WindowRig&) = delete;

    // Loads main.qml; false, with a warning, when no window comes up exposed.
    bool open();
    // Closes the window, then empties the simulated bus and forgets the devices.
    void close();
    QQuickWindow* window() const { return m_window; }

    // A device with the next serial number ("RX-n", "HS-n"), switching modes in 300 ms, plugged in.
    HidSim::SimReceiver& addReceiver(const Version& firmware = kFirmware);
    HidSim::SimHeadset& addHeadset(const Version& firmware = kFirmware);

    // The page the window's stack shows, and its name; null or empty without one.
    QQuickItem* page() const;
    QString pageName() const;
    // The item of the current page with that object name.
    QQuickItem* item(const char* name) const;
    // The items of the current page's visual tree with that object name, a repeater's too.
    QList<QQuickItem*> items(const char* name) const;
    // A left click with real mouse events at the item's centre in the window.
    void click(QQuickItem* target) const;
    // Processes events until the page `name` is shown or `timeoutMs` passed.
    bool waitForPage(const QString& name, int timeoutMs) const;
    // Waits for the item to be shown and enabled on the current page, then clicks it; false, with
    // a warning, when it did not come.
    bool clickWhenReady(const char* name, int timeoutMs) const;
    // The welcome page's `button` clicked and the page `name` come; false, with a warning, when
    // the window, the button or the page did not.
    bool openPage(const char* button, const QString& name, int timeoutMs) const;

    static constexpr Version kFirmware{Version::makeNumber(1, 40, 0), 0};

    // The main of a test that shows the window: the application object as the program starts
    // it (types registered, fonts, renderer), over a runtime folder of this run only for the
    // instance marker and channel (on Windows they carry the user instead), handed to `body`.
    static int runApplication(int argc, char** argv, const std::function<int(Application&)>& body);

private:
    Application& m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;
    // The devices plugged in for the window; the application object brings its own HID access.
    std::unique_ptr<SimulatedHost> m_host;
    int m_serial = 0;
};

// main() for a QtTest class whose constructor takes the application object.
template <typename Test>
int runWindowTest(int argc, char** argv)
{
    return WindowRig::runApplication(argc, argv, [&](Application& app) {
        Test test(app);
        return QTest::qExec(&test, argc, argv);
    });
}
