// The longest stall of the GUI thread while the receiver page is shown for a receiver that does
// not answer: its version request gets no answer ever (every read waits out its time-out), and it
// comes back under a new path every few seconds, which asks it again. A
// timer on the GUI thread beats every few milliseconds; the longest gap between two beats, less
// the interval, is the stall. Prints it; fails only when the window cannot be brought up.

#include "BenchWindow.h"

#include "app/Application.h"
#include "app/Registration.h"
#include "app/Startup.h"
#include "hidsim/HidSim.h"
#include "hidsim/SimReceiver.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kBeatMs = 2;
constexpr int kPageTimeoutMs = 20000;

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir runtime;
    if (!runtime.isValid())
        return 1;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    registerTypes();
    Application app(argc, argv);
    loadFonts();
    chooseRenderer();

    const int windowMs = qEnvironmentVariableIsSet("CI") ? 5000 : 30000;
    HidSim::Simulator& sim = HidSim::Simulator::instance();
    HidSim::SimReceiver receiver(QStringLiteral("RX-SILENT"),
                                 Version(Version::makeNumber(1, 40, 0), 0));
    receiver.plug();
    // From its next appearance on, the receiver takes requests and never answers them.
    sim.addFault(receiver.id(), HidSim::SimReceiver::kMainInterface,
                 {HidSim::Fault::ReadTimeout, 0, -1});
    receiver.unplug();
    receiver.plug();

    BenchWindow window(app);
    if (!window.isShown() || !window.click("receiverButton", kPageTimeoutMs)
        || !window.waitForPage(QStringLiteral("receiverPage"), kPageTimeoutMs)) {
        std::fprintf(stderr, "the receiver page did not show\n");
        return 1;
    }

    QElapsedTimer clock;
    QElapsedTimer beat;
    qint64 longestNs = 0;
    QTimer heart;
    heart.setTimerType(Qt::PreciseTimer);
    heart.setInterval(kBeatMs);
    QObject::connect(&heart, &QTimer::timeout, [&] {
        longestNs = std::max(longestNs, beat.nsecsElapsed());
        beat.restart();
    });
    clock.start();
    beat.start();
    heart.start();
    // Every few seconds the receiver goes and comes back at once (one change for the device
    // watch): each new appearance is asked for its version again, and waits out the time-out.
    QTimer replug;
    replug.setInterval(2500);
    QObject::connect(&replug, &QTimer::timeout, [&] {
        receiver.unplug();
        receiver.plug();
    });
    replug.start();
    QTimer::singleShot(windowMs, &app, &QCoreApplication::quit);
    app.exec();
    heart.stop();

    const double stallMs = std::max(0.0, double(longestNs) / 1e6 - kBeatMs);
    std::printf("longest GUI-thread stall %.1f ms in %d s with a receiver that does not answer "
                "(goal: under 20 ms); page at the end: %s\n",
                stallMs, windowMs / 1000, qPrintable(window.pageName()));
    return 0;
}
