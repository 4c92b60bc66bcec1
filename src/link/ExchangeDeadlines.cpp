#include "link/ExchangeDeadlines.h"

#include "platform/TimerService.h"

#include <algorithm>
#include <optional>

namespace devlink {
namespace {

constexpr int kTimer = 0;

thread_local ExchangeDeadlines* t_deadlines = nullptr;

// Wrapping millisecond clock: whether `a` comes before `b`.
bool before(std::uint32_t a, std::uint32_t b) { return std::int32_t(a - b) < 0; }

} // namespace

ExchangeDeadlines& ExchangeDeadlines::join(Client& client)
{
    if (!t_deadlines)
        t_deadlines = new ExchangeDeadlines;
    t_deadlines->m_clients.push_back(&client);
    return *t_deadlines;
}

void ExchangeDeadlines::leave(Client& client)
{
    std::erase(m_clients, &client);
    // A set in the middle of its dispatch goes when that ends.
    if (!m_dispatching)
        deleteIfUnused();
}

void ExchangeDeadlines::deleteIfUnused()
{
    if (!m_clients.empty())
        return;
    if (t_deadlines == this)
        t_deadlines = nullptr;
    delete this;
}

ExchangeDeadlines::~ExchangeDeadlines() { closeHandle(); }

std::uint32_t ExchangeDeadlines::now() const { return timerService().now(); }

void ExchangeDeadlines::watch(std::uint32_t deadline)
{
    if (m_armed && !before(deadline, m_due))
        return;
    const std::int32_t wait = std::int32_t(deadline - now());
    setOneShotTimer(kTimer, std::uint32_t(std::max(wait, 1)));
    m_armed = true;
    m_due = deadline;
}

void ExchangeDeadlines::onTimer(int)
{
    m_armed = false;
    const std::uint32_t at = now();
    std::vector<Client*> due;
    for (Client* c : m_clients)
        if (c->running() && !before(at, c->deadline()))
            due.push_back(c);
    m_dispatching = true;
    for (Client* c : due)
        // A handler may end other exchanges and their clients with them.
        if (std::find(m_clients.begin(), m_clients.end(), c) != m_clients.end())
            c->onDeadline();
    m_dispatching = false;
    if (m_clients.empty())
        deleteIfUnused();
    else
        armEarliest();
}

void ExchangeDeadlines::armEarliest()
{
    std::optional<std::uint32_t> earliest;
    for (const Client* c : m_clients)
        if (c->running() && (!earliest || before(c->deadline(), *earliest)))
            earliest = c->deadline();
    if (earliest)
        watch(*earliest);
}

} // namespace devlink
