#pragma once
#include <cstdio>
#include <cstdlib>

/// Programmer errors: a broken invariant stops the program with a message, in every build.
#define MN_ASSERT(cond, msg)                                                                   \
    do {                                                                                       \
        if (!(cond)) {                                                                         \
            std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", __FILE__, __LINE__,    \
                         #cond, msg);                                                          \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)
