#include "platform/WorkerThread.h"

namespace platform {

bool WorkerThread::startJob(std::function<int(std::stop_token)> job)
{
    if (running())
        return false;
    join();
    finished_ = false;
    thread_ = std::jthread([this, job = std::move(job)](std::stop_token stop) {
        exitCode_ = job(stop);
        finished_ = true;
    });
    return true;
}

} // namespace platform
