#pragma once

// The window's entry point, which the interface layer defines (app/WindowEntry.cpp) and the
// program reaches through WindowModule.h: the arguments as `main` has them; returns the exit code.
extern "C" int pelloraWindowMain(int* argc, char** argv);
