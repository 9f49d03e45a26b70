/*
 * Starts the application over its own runtime folder, named in the environment before the
 * application object is built.
 */
#include "WindowApp.h"

#include "app/Application.h"
#include "app/Registration.h"
#include "app/Startup.h"

#include <QFile>

WindowApp::WindowApp(int& argc, char** argv)
{
    if (!m_runtime.isValid())
        return;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    registerTypes();
    m_app = std::make_unique<Application>(argc, argv);
    loadFonts();
    chooseRenderer();
}

// Members go in reverse order, so the application ends before its runtime folder is removed.
WindowApp::~WindowApp() = default;
