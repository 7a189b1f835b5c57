// What every fuzz target shares: a check that stops the run with a message, so that a
// broken property is a finding just like a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(Condition)                                                                      \
    do {                                                                                           \
        if (!(Condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #Condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)
