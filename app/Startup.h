#pragma once

// The whole start-up sequence: registration, the application object, the command line, the
// single-instance decision, fonts, the QML engine and the event loop. Returns the exit code.
// Both the production program and the demonstration program call it from their `main`.
int runPellora(int& argc, char** argv);
