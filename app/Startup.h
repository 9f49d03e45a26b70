#pragma once

class Application;
class QQmlApplicationEngine;

// The window's start-up sequence once the command line asked for the window (cli/Program.h):
// registration, the application object, the single-instance decision, fonts, the QML engine and
// the event loop. Returns the exit code. The window's module runs it (WindowEntry.cpp).
int runPelloraWindow(int& argc, char** argv);

// The pieces of that sequence that tests of the interface run too: the interface fonts, the
// renderer (before the first window) and the engine's context property "App" and image provider.
// loadFonts() loads every cut; the window loads only the cuts its pages use (loadPageFonts): the
// italics, which no page draws, would only cost start-up time and memory.
void loadFonts();
void loadPageFonts();
// Before the application object: the window keeps its size in logical pixels on high-density
// screens.
void enableHighDpiScaling();
// Once the application object exists: the software renderer (QT_QUICK_BACKEND still chooses
// another), and the leak check its scene graph needs (SceneGraphLeakCheck.h).
void chooseRenderer();
void prepareEngine(QQmlApplicationEngine& engine, Application& app);
