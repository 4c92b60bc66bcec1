#pragma once
// The worker of one socket window: a thread, started on first use and kept
// for the window's life, that runs one blocking exchange at a time (the
// datagram connect; TCP exchanges run on the UI thread without blocking).
// The owner learns the end by asking running() or from a message the job
// posts.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace devlink {

class ExchangeWorker {
public:
    ExchangeWorker() = default;
    // Waits for a running job, then ends the thread.
    ~ExchangeWorker();
    ExchangeWorker(const ExchangeWorker&) = delete;
    ExchangeWorker& operator=(const ExchangeWorker&) = delete;

    // False while the previous job still runs. `done` runs on the worker
    // once the job counts as finished (it may only post messages).
    bool start(std::function<void()> job, std::function<void()> done = {});
    bool running() const;
    // Waits until no job runs.
    void join();

private:
    void loop(std::stop_token stop);

    mutable std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::condition_variable m_idle;
    std::function<void()> m_job;
    std::function<void()> m_done;
    bool m_busy = false;
    std::jthread m_thread;
};

} // namespace devlink
