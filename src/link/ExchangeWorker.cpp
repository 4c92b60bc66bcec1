/*
 * Passes one job at a time to a single thread: start() stores it under the mutex and wakes loop(),
 * which runs it unlocked so that running() stays responsive. The busy flag falls before `done`
 * runs, so join() may return while `done` is still going. A job must not call join(), as it would
 * wait for itself.
 */
#include "link/ExchangeWorker.h"

namespace devlink {

ExchangeWorker::~ExchangeWorker()
{
    join();
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_wake.notify_all();
        // Also waits for a `done` that outlasted the join() above.
        m_thread.join();
    }
}

bool ExchangeWorker::start(std::function<void()> job, std::function<void()> done)
{
    std::unique_lock lock(m_mutex);
    if (m_busy)
        return false;
    if (!m_thread.joinable())
        m_thread = std::jthread([this](std::stop_token stop) { loop(stop); });
    m_job = std::move(job);
    m_done = std::move(done);
    m_busy = true;
    lock.unlock();
    m_wake.notify_one();
    return true;
}

bool ExchangeWorker::running() const
{
    std::lock_guard lock(m_mutex);
    return m_busy;
}

void ExchangeWorker::join()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_busy; });
}

void ExchangeWorker::loop(std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, stop, [this] { return m_job != nullptr; });
        if (!m_job)
            return; // stop requested while idle
        std::function<void()> job = std::move(m_job);
        std::function<void()> done = std::move(m_done);
        m_job = nullptr;
        m_done = nullptr;
        lock.unlock();
        job();
        // Releases the job's captures before join() can return.
        job = nullptr;
        lock.lock();
        m_busy = false;
        m_idle.notify_all();
        if (done) {
            lock.unlock();
            done();
            lock.lock();
        }
    }
}

} // namespace devlink
