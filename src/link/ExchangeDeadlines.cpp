#include "link/ExchangeDeadlines.h"

#include "platform/TimerService.h"

#include <algorithm>
#include <optional>

namespace devlink {
namespace {

constexpr int kTimer = 0;

// One set per clock: the program runs every link on the real one; a test may
// run its own on a clock it moves.
thread_local std::vector<ExchangeDeadlines*> t_sets;

// Wrapping millisecond clock: whether `a` comes before `b`.
bool before(std::uint32_t a, std::uint32_t b) { return std::int32_t(a - b) < 0; }

} // namespace

ExchangeDeadlines::ExchangeDeadlines(platform::TimerService& clock) : platform::MessageTarget(clock) {}

ExchangeDeadlines& ExchangeDeadlines::join(Client& client, platform::TimerService& clock)
{
    auto it = std::find_if(t_sets.begin(), t_sets.end(),
                           [&](const ExchangeDeadlines* set) { return &set->timerService() == &clock; });
    if (it == t_sets.end())
        it = t_sets.insert(t_sets.end(), new ExchangeDeadlines(clock));
    (*it)->m_clients.push_back(&client);
    return **it;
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
    std::erase(t_sets, this);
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
