// The program with simulated devices in place of real hidapi: the real interface, no hardware.
#include "app/Startup.h"
#include "demo/DemoDevices.h"
#ifndef Q_OS_WIN
#include "demo/DemoConsole.h"
#endif
#include "demo/DemoFiles.h"
#include "demo/DemoScenario.h"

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

// Takes "--scenario FILE" or "--scenario=FILE" out of the arguments; empty when absent.
bool takeScenarioOption(int& argc, char** argv, QString* path)
{
    std::vector<char*> rest;
    bool ok = true;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        if (i > 0 && std::strcmp(arg, "--scenario") == 0) {
            if (i + 1 >= argc) {
                ok = false;
                break;
            }
            *path = QString::fromLocal8Bit(argv[++i]);
        } else if (i > 0 && std::strncmp(arg, "--scenario=", 11) == 0) {
            *path = QString::fromLocal8Bit(arg + 11);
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
    if (!takeScenarioOption(argc, argv, &path)) {
        std::fprintf(stderr, "pellora-demo: --scenario needs a file name\n");
        return 2;
    }
    if (path.isEmpty()) {
        path = qEnvironmentVariable("PELLORA_DEMO_SCENARIO");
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

    auto devices = std::make_unique<DemoDevices>(scenario);
    for (const QString& line : devices->describe()) {
        std::fprintf(stderr, "pellora-demo: %s\n", line.toLocal8Bit().constData());
    }
    const DemoFiles files(scenario.files());
    if (!files.error().isEmpty()) {
        std::fprintf(stderr, "pellora-demo: %s\n", files.error().toLocal8Bit().constData());
        return 2;
    }
    if (!files.folder().isEmpty()) {
        std::fprintf(stderr, "pellora-demo: firmware files to pick (Alt+UPDATE): %s\n",
                     files.folder().toLocal8Bit().constData());
    }
    gDevices = devices.get();
    // Windows starts the demonstration as a GUI program: there is no console to read commands from.
#ifndef Q_OS_WIN
    qAddPreRoutine(startConsole);
#endif

    const int code = runPellora(argc, argv);
    gDevices = nullptr;
    return code;
}
