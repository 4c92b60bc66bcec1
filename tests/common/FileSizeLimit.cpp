/*
 * Forks a child, lowers its file size limit, runs the callback there and packs the outcome into
 * the exit status. The parent polls for the child's end under a deadline and unpacks that status
 * into the result. Only the status crosses back, so whatever else the callback changes in memory
 * stays in the child.
 */
#include "common/FileSizeLimit.h"

#include "platform/CheckedOpen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr auto kChildTimeLimit = std::chrono::seconds(60);
// These are bits of the exit status: 3 means that `run` returned true but an expectation failed.
constexpr int kReturnedTrue = 1;
constexpr int kExpectationFailed = 2;

} // namespace

LimitedChild runUnderFileSizeLimit(long limitBytes, const std::function<bool()>& run)
{
    LimitedChild child;
    // The child inherits gtest's recorded failures, so one from before the fork must not count as
    // its own.
    const bool failedBefore = ::testing::Test::HasFailure();
    const pid_t pid = ::fork();
    if (pid < 0) {
        child.what = QStringLiteral("fork failed");
        return child;
    }
    if (pid == 0) {
        platform::ignoreFileSizeLimitSignal();
        const rlimit limit{rlim_t(limitBytes), rlim_t(limitBytes)};
        // This ends as a failed expectation, so `run` never goes on without the limit.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(kExpectationFailed);
        const bool returned = run();
        ::_exit((!failedBefore && ::testing::Test::HasFailure() ? kExpectationFailed : 0)
                | (returned ? kReturnedTrue : 0));
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kChildTimeLimit;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        child.what = QStringLiteral("the child did not end within a minute");
        return child;
    }
    if (WIFSIGNALED(status)) {
        child.what = QStringLiteral("the child was ended by signal %1").arg(WTERMSIG(status));
        return child;
    }
    child.exited = true;
    child.returned = (WEXITSTATUS(status) & kReturnedTrue) != 0;
    child.expectsHeld = (WEXITSTATUS(status) & kExpectationFailed) == 0;
    child.what = QStringLiteral("the child exited with %1").arg(WEXITSTATUS(status));
    return child;
}
