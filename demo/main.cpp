// The program with simulated devices in place of real hidapi: the real interface, no hardware.
#include "cli/CommandLine.h"
#include "cli/Program.h"
#include "demo/DemoDevices.h"
#ifndef Q_OS_WIN
#include "demo/DemoConsole.h"
#endif
#include "demo/DemoFiles.h"
#include "demo/DemoScenario.h"
#include "demo/DemoStateFile.h"
#include "hidsim/HidSim.h"
#include "uimediator/UIFirmwareUpdateMediator.h"
#include "uimediator/UpdateWorker.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

DemoDevices* gDevices = nullptr;

#ifndef Q_OS_WIN
// Runs when the application object is built, once it has an event loop to serve the console.
void startConsole()
{
    if (gDevices) {
        new DemoConsole(*gDevices, STDIN_FILENO, QCoreApplication::instance());
    }
}
#endif

// Takes "OPTION FILE" or "OPTION=FILE" out of the arguments; `path` stays empty when absent.
bool takeFileOption(int& argc, char** argv, const char* option, QString* path)
{
    const std::size_t length = std::strlen(option);
    std::vector<char*> rest;
    bool ok = true;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        if (i > 0 && std::strcmp(arg, option) == 0) {
            if (i + 1 >= argc) {
                ok = false;
                break;
            }
            *path = QString::fromLocal8Bit(argv[++i]);
        } else if (i > 0 && std::strncmp(arg, option, length) == 0 && arg[length] == '=') {
            *path = QString::fromLocal8Bit(arg + length + 1);
        } else {
            rest.push_back(argv[i]);
        }
    }
    argc = int(rest.size());
    for (int i = 0; i < argc; ++i) {
        argv[i] = rest[size_t(i)];
    }
    argv[argc] = nullptr;
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QString path;
    QString statePath;
    if (!takeFileOption(argc, argv, "--scenario", &path)) {
        std::fprintf(stderr, "pellora-demo: --scenario needs a file name\n");
        return 2;
    }
    if (!takeFileOption(argc, argv, "--state", &statePath)) {
        std::fprintf(stderr, "pellora-demo: --state needs a file name\n");
        return 2;
    }
    if (statePath.isEmpty()) {
        statePath = qEnvironmentVariable("PELLORA_DEMO_STATE");
    }
    if (path.isEmpty()) {
        path = statePath.isEmpty() ? qEnvironmentVariable("PELLORA_DEMO_SCENARIO") : statePath;
    }

    // Refused before anything runs: a state that could not be written back would lose the run.
    if (!statePath.isEmpty()) {
        QString error;
        if (!DemoStateFile::usable(statePath, &error)) {
            std::fprintf(stderr, "pellora-demo: %s\n", error.toLocal8Bit().constData());
            return 2;
        }
    }

    DemoScenario scenario = DemoScenario::builtIn();
    if (!path.isEmpty()) {
        QString error;
        scenario = DemoScenario::fromFile(path, &error);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "pellora-demo: %s\n", error.toLocal8Bit().constData());
            return 2;
        }
    }
    if (scenario.deviceWaitMs() >= 0) {
        UIMediator::UpdateWorker::setDeviceWaitMs(scenario.deviceWaitMs());
    }
    if (scenario.repairTimeLimitMs() >= 0) {
        UIMediator::UIFirmwareUpdateMediator::setDefaultRepairTimeLimitMs(
            scenario.repairTimeLimitMs());
    }

    if (scenario.system()) {
        const DemoScenario::System& system = *scenario.system();
        UIMediator::UIFirmwareUpdateMediator::setDefaultSystem(
            {system.osType, system.kernelVersion, system.platform});
    }

    // Nothing reads the simulator's record of traffic here: keeping none keeps the memory flat.
    HidSim::Simulator::instance().setRecordLimit(0);
    auto devices = std::make_unique<DemoDevices>(scenario);
    const QVector<DemoStateFile::DeviceState> initialStates = devices->states();
    const DemoFiles files(scenario.files());
    if (!files.error().isEmpty()) {
        std::fprintf(stderr, "pellora-demo: %s\n", files.error().toLocal8Bit().constData());
        return 2;
    }
    // A command answers on its own; the window gets the device lines and the console.
    const bool window = Cli::CommandLine(Cli::CommandLine::argumentsOf(argc, argv)).action()
        == Cli::CommandLine::Action::Window;
    if (window) {
        for (const QString& line : devices->describe()) {
            std::fprintf(stderr, "pellora-demo: %s\n", line.toLocal8Bit().constData());
        }
        if (!files.folder().isEmpty()) {
            std::fprintf(stderr,
                         "pellora-demo: firmware files to pick with \"Install from a file…\" on a "
                         "device's page, in %s\n",
                         files.folder().toLocal8Bit().constData());
        }
        gDevices = devices.get();
        // Windows starts the demonstration as a GUI program: there is no console to read commands
        // from.
#ifndef Q_OS_WIN
        qAddPreRoutine(startConsole);
#endif
    }

    const int code = runPellora(argc, argv);
    gDevices = nullptr;
    if (!statePath.isEmpty()) {
        QString error;
        if (!DemoStateFile::save(statePath, initialStates, devices->states(), &error)) {
            std::fprintf(stderr, "pellora-demo: %s\n", error.toLocal8Bit().constData());
            // What the run did to the simulated machine is lost: it did not succeed.
            return code == 0 ? 2 : code;
        }
    }
    return code;
}
