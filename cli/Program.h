#pragma once

// The program's start: the command line decides. A command runs here, on Qt Core alone; the
// window comes from the window's module (WindowModule.h), with the interface's libraries, which
// no command loads. The demonstration program calls it from its `main`; the production program
// from its commands' module on Linux (Launcher.h), from its `main` elsewhere. Returns the exit
// code.
int runPellora(int& argc, char** argv);
