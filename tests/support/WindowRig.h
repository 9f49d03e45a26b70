#pragma once

#include "base/Version.h"
#include "tests/support/WindowPages.h"

#include <QString>
#include <QTest>

#include <functional>
#include <memory>

class Application;
class SimulatedHost;

namespace HidSim {
class SimDevice;
class SimHeadset;
class SimReceiver;
} // namespace HidSim

// The real main window over the simulated devices, for the tests that click through its pages:
// the window (WindowPages) and the devices plugged in for it.
class WindowRig : public WindowPages {
public:
    explicit WindowRig(Application& app);
    ~WindowRig();

    WindowRig(const WindowRig&) = delete;
    WindowRig& operator=(const WindowRig&) = delete;

    // Closes the window, then empties the simulated bus and forgets the devices.
    void close();

    // A device with the next serial number ("RX-n", "HS-n"), switching modes in 300 ms, plugged in.
    HidSim::SimReceiver& addReceiver(const Version& firmware = kFirmware);
    HidSim::SimHeadset& addHeadset(const Version& firmware = kFirmware);

    static constexpr Version kFirmware{Version::makeNumber(1, 40, 0), 0};

    // The main of a test that shows the window: the application object as the program starts
    // it (types registered, fonts, renderer), over a runtime folder of this run only for the
    // instance marker and channel (on Windows they carry the user instead), handed to `body`.
    static int runApplication(int argc, char** argv, const std::function<int(Application&)>& body);

private:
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
