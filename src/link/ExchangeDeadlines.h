#pragma once
// The deadlines of every TCP exchange of a thread, on one timer. A timer of
// each connection's own sat in the event loop's timer list for the whole
// time-out and made every other timer's arming walk past it; the shared one
// is armed again only when a deadline comes before the one it waits for.
#include "platform/MessageTarget.h"

#include <cstdint>
#include <vector>

namespace devlink {

class ExchangeDeadlines final : private platform::MessageTarget {
public:
    // What a deadline reaches: `deadline()` is read while `running()`.
    class Client {
    public:
        virtual bool running() const = 0;
        virtual std::uint32_t deadline() const = 0;
        virtual void onDeadline() = 0;

    protected:
        ~Client() = default;
    };

    // The set of the calling thread on `clock`, made for its first client
    // and gone with its last.
    static ExchangeDeadlines& join(Client& client, platform::TimerService& clock);
    void leave(Client& client);

    // Milliseconds on the deadlines' clock.
    std::uint32_t now() const;
    // A client's deadline was set: the timer fires no later than it.
    void watch(std::uint32_t deadline);

private:
    explicit ExchangeDeadlines(platform::TimerService& clock);
    ~ExchangeDeadlines() override;
    void onTimer(int id) override;
    void armEarliest();
    void deleteIfUnused();

    std::vector<Client*> m_clients;
    bool m_armed = false;
    std::uint32_t m_due = 0;
    bool m_dispatching = false;
};

} // namespace devlink
