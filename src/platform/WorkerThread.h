#pragma once
// One background job at a time, owned by a window. The owner asks from its own
// thread whether the job has finished and with which exit code; destroying the
// owner joins the job, so a job never outlives the buffers it works on.
// A job reports back only by posting messages (sending would deadlock while
// the owner joins).
#include <atomic>
#include <functional>
#include <optional>
#include <stop_token>
#include <thread>
#include <type_traits>

namespace platform {

class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread() { join(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts job() or job(stop_token) returning the exit code. False while the
    // previous job still runs; a finished one is joined first.
    template <class F>
    bool start(F job)
    {
        if constexpr (std::is_invocable_v<F&, std::stop_token>)
            return startJob(std::function<int(std::stop_token)>(std::move(job)));
        else
            return startJob([j = std::move(job)](std::stop_token) mutable { return j(); });
    }

    bool running() const { return m_thread.joinable() && !m_finished.load(); }
    // True once the last started job has returned (and until the next start).
    bool finished() const { return m_finished.load(); }
    // The last job's exit code once it has finished.
    std::optional<int> exitCode() const
    {
        return m_finished.load() ? std::optional<int>(m_exitCode.load()) : std::nullopt;
    }
    // Asks the job to stop (its stop_token); it decides when.
    void requestStop() { m_thread.request_stop(); }
    // Waits for the job to return; does nothing when none was started.
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    bool startJob(std::function<int(std::stop_token)> job);

    std::jthread m_thread;
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_exitCode{0};
};

} // namespace platform
