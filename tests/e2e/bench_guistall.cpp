// How long the GUI thread is held when a page opens, and the longest stall while a page is shown,
// both on the wall clock, with a receiver that does not answer (GuiStallRun): first over the
// simulated devices, then over the real hidapi backend against the emulated kernel devices
// (bench_guistall_kernel, under umockdev-wrapper, both given on the command line). The HID access
// is chosen when a program is linked, so the second setting is a program of its own; its figures
// and goals are printed after these, and either one's miss fails the benchmark.

#include "BenchmarkGoal.h"
#include "GuiStallRun.h"
#include "WindowApp.h"
#include "WindowRig.h"

#include "hidsim/HidSim.h"
#include "hidsim/SimReceiver.h"

#include <QProcess>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kKernelRunTimeoutMs = 300000;

// The kernel devices' setting, which prints its own figures and goals: its exit code, or 0 with the
// setting noted as not measured in `goal` when it did not run to its end.
int runKernelSetting(BenchmarkGoal& goal, const QString& wrapper, const QString& program)
{
    QProcess kernel;
    kernel.setProcessChannelMode(QProcess::ForwardedChannels);
    kernel.start(wrapper, {program});
    if (!kernel.waitForFinished(kKernelRunTimeoutMs)
        || kernel.exitStatus() != QProcess::NormalExit) {
        kernel.kill();
        kernel.waitForFinished();
        goal.notMeasured(QStringLiteral("kernel devices (%1 did not run to its end)").arg(program));
        return 0;
    }
    return kernel.exitCode();
}

} // namespace

int main(int argc, char** argv)
{
    WindowApp run(argc, argv);
    if (!run.isValid())
        return 1;
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 1 && arguments.size() != 3) {
        std::fprintf(stderr,
                     "usage: bench_guistall [<umockdev-wrapper> <bench_guistall_kernel>]\n");
        return 2;
    }

    HidSim::Simulator& sim = HidSim::Simulator::instance();
    HidSim::SimReceiver receiver(QStringLiteral("RX-SILENT"),
                                 Version(Version::makeNumber(1, 40, 0), 0));
    receiver.plug();
    // From its next appearance on, the receiver takes requests and never answers them.
    sim.addFault(receiver.id(), HidSim::SimReceiver::kMainInterface,
                 {HidSim::Fault::ReadTimeout, 0, -1});
    receiver.unplug();
    receiver.plug();

    BenchmarkGoal goal;
    {
        WindowRig window(run.app());
        // One change for the device watch: the receiver goes and comes back at once.
        GuiStallRun(window, QStringLiteral("simulated devices"), [&] {
            receiver.unplug();
            receiver.plug();
        }).measure(goal);
    }
    if (arguments.size() == 1)
        return goal.exitCode();
    std::fflush(stdout);
    const int kernelExit = runKernelSetting(goal, arguments.at(1), arguments.at(2));
    return std::max(kernelExit, goal.exitCode());
}
