#pragma once
// Runs part of a test in a forked child whose files may not grow past a few
// bytes (RLIMIT_FSIZE), as a user's `ulimit -f` does, with SIGXFSZ ignored as
// the program ignores it at start. The wait is bounded: a child that hangs is
// killed and reported instead of stopping the suite.
#include <QString>

#include <functional>

struct LimitedChild {
    bool exited = false;     // ended by _exit, not by a signal or the time-out
    bool returned = false;   // what `run` returned
    bool expectsHeld = true; // no gtest expectation failed in the child
    QString what;            // how it ended, for a failure message
};

LimitedChild runUnderFileSizeLimit(long limitBytes, const std::function<bool()>& run);
