#pragma once

#include <QTemporaryDir>

#include <memory>

class Application;

// The start-up of a program that runs the real window over the simulated devices, in the order of
// the production program's own: the native types registered, the application object, the
// interface fonts and the renderer. Its instance marker and channel go to a runtime folder of
// this run only.
class WindowApp {
public:
    WindowApp(int& argc, char** argv);
    ~WindowApp();

    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;

    // False when the runtime folder could not be made; there is no application object then.
    bool isValid() const { return m_app != nullptr; }
    Application& app() const { return *m_app; }

private:
    QTemporaryDir m_runtime;
    std::unique_ptr<Application> m_app;
};
