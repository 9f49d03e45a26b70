#pragma once

// What a fuzz target does when a property it checks does not hold: report and abort, so that
// libFuzzer records the input as a crash. Used instead of assert(), which release builds drop.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)
