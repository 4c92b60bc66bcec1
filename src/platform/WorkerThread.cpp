/*
 * Replaces a finished background thread with a new job, whose exit code is stored before the
 * finished flag announces it.
 */
#include "platform/WorkerThread.h"

namespace platform {

bool WorkerThread::startJob(std::function<int(std::stop_token)> job)
{
    if (running())
        return false;
    join();
    m_finished = false;
    m_thread = std::jthread([this, job = std::move(job)](std::stop_token stop) {
        m_exitCode = job(stop);
        m_finished = true;
    });
    return true;
}

} // namespace platform
