#pragma once

// The program's start: the command line decides. A command runs here, on Qt Core alone; the
// window comes from the window's module (WindowModule.h), with the interface's libraries, which
// no command loads. Both the production program and the demonstration program call it from their
// `main`. Returns the exit code.
int runPellora(int& argc, char** argv);
