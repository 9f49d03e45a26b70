#pragma once

// The production program's start on Linux. The program itself links Qt Core alone: it answers
// --version and --help by itself, and for everything else opens the commands' module beside it
// (the layers the commands and the window run on, with Qt Network, Qt D-Bus, the HID access and
// SQLite), whose symbols then serve the window's module too. Returns the exit code.
int launchPellora(int& argc, char** argv);

// The commands' module's entry point (runPellora, Program.h): the arguments as `main` has them.
extern "C" int pelloraCommandsMain(int* argc, char** argv);
