/*
 * Sends each developer line to the log or, while a DebugCapture lives, to a shared list under one
 * mutex, which the capture reads and empties.
 */
#include "platform/DebugOutput.h"

#include "platform/PlatformLog.h"

#include <mutex>

namespace platform {
namespace {
std::mutex g_mutex;
bool g_capturing = false;
QStringList g_captured;
} // namespace

void debugOutput(const QString& line)
{
    {
        std::lock_guard lock(g_mutex);
        if (g_capturing) {
            g_captured.append(line);
            return;
        }
    }
    // Logged after the lock is released, so a log handler that calls debugOutput again cannot
    // deadlock on the non-recursive mutex.
    qCDebug(lcPlatform).noquote() << line;
}

DebugCapture::DebugCapture()
{
    std::lock_guard lock(g_mutex);
    g_capturing = true;
    g_captured.clear();
}

DebugCapture::~DebugCapture()
{
    std::lock_guard lock(g_mutex);
    g_capturing = false;
    g_captured.clear();
}

QStringList DebugCapture::lines() const
{
    std::lock_guard lock(g_mutex);
    // The copy is made under the lock, so lines written later do not change it.
    return g_captured;
}

void DebugCapture::clear()
{
    std::lock_guard lock(g_mutex);
    g_captured.clear();
}

} // namespace platform
