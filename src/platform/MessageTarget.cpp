#include "platform/MessageTarget.h"

#include "platform/MessageTargetDispatcher.h"
#include "platform/TimerService.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSemaphore>
#include <QThread>

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace platform {
namespace {

const QEvent::Type kPostedType = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kSentType = static_cast<QEvent::Type>(QEvent::registerEventType());

struct PostedEvent final : QEvent {
    explicit PostedEvent(Message&& m) : QEvent(kPostedType), message(std::move(m)) {}
    Message message; // freed with the event, delivered or dropped
};

struct SendCall {
    explicit SendCall(Message* m) : message(m) {}
    Message* message;
    Result result = 0;
    QSemaphore done;
};

// Releases the blocked sender whether the event was delivered or dropped.
struct SentEvent final : QEvent {
    explicit SentEvent(SendCall* c) : QEvent(kSentType), call(c) {}
    ~SentEvent() override { call->done.release(); }
    SendCall* call;
};

struct Registry {
    std::mutex mutex;
    std::unordered_map<Handle, MessageTarget*> live;
    // The last target found under each handle's low bits: a status passes
    // several targets, most found with one read instead of a walk of `live`.
    std::array<std::pair<Handle, MessageTarget*>, 256> recent{};
    Handle next = 1;

    MessageTarget* find(Handle h)
    {
        auto& hit = recent[h % recent.size()];
        if (hit.first == h)
            return hit.second;
        const auto it = live.find(h);
        if (it == live.end())
            return nullptr;
        hit = {h, it->second};
        return it->second;
    }
    void erase(Handle h)
    {
        live.erase(h);
        if (auto& hit = recent[h % recent.size()]; hit.first == h)
            hit = {};
    }
};

Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

MessageTarget::Dispatcher::Dispatcher(MessageTarget& owner) : owner_(owner) {}

bool MessageTarget::Dispatcher::event(QEvent* e)
{
    if (e->type() == kPostedType) {
        owner_.onMessage(static_cast<PostedEvent*>(e)->message);
        return true;
    }
    if (e->type() == kSentType) {
        SendCall* call = static_cast<SentEvent*>(e)->call;
        call->result = owner_.onMessage(*call->message);
        return true;
    }
    return QObject::event(e);
}

MessageTarget::MessageTarget() : MessageTarget(TimerService::real()) {}

MessageTarget::MessageTarget(TimerService& timers)
    : m_dispatcher(std::make_unique<Dispatcher>(*this)), m_thread(QThread::currentThread()), m_timers(&timers)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    m_handle = r.next++;
    r.live.emplace(m_handle, this);
}

MessageTarget::~MessageTarget()
{
    closeHandle();
}

void MessageTarget::closeHandle()
{
    if (m_handle != kNoHandle) {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        r.erase(m_handle);
        m_handle = kNoHandle;
    }
    if (m_dispatcher) {
        m_timers->disarmAll(*this);
        // Frees every message still queued for us and releases blocked senders.
        QCoreApplication::removePostedEvents(m_dispatcher.get());
    }
}

void MessageTarget::setTimer(int id, std::uint32_t ms)
{
    m_timers->arm(*this, id, ms < 1 ? 1 : ms, false);
}

void MessageTarget::setOneShotTimer(int id, std::uint32_t ms)
{
    m_timers->arm(*this, id, ms < 1 ? 1 : ms, true);
}

bool MessageTarget::stopTimer(int id)
{
    return m_timers->disarm(*this, id);
}

bool MessageTarget::hasTimer(int id) const
{
    return m_timers->armed(*this, id);
}

void MessageTarget::setTimerService(TimerService& service)
{
    m_timers->disarmAll(*this);
    m_timers = &service;
}

Result MessageTarget::onMessage(Message&)
{
    return 0;
}

void MessageTarget::onTimer(int) {}

Result sendMessage(Handle to, Message& message)
{
    std::optional<SendCall> call; // only a call across threads waits
    MessageTarget* local = nullptr;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        MessageTarget* target = r.find(to);
        if (!target)
            return 0;
        if (target->m_thread == QThread::currentThread()) {
            local = target;
        } else {
            call.emplace(&message);
            QCoreApplication::postEvent(target->m_dispatcher.get(), new SentEvent(&*call));
        }
    }
    // On the target's own thread the target cannot go away meanwhile; the call
    // runs outside the lock because the handler may send and post in turn.
    if (local)
        return local->onMessage(message);
    call->done.acquire();
    return call->result;
}

bool postMessage(Handle to, Message message)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    MessageTarget* target = r.find(to);
    if (!target)
        return false;
    // Posted under the lock so that the target cannot be torn down in between.
    QCoreApplication::postEvent(target->m_dispatcher.get(), new PostedEvent(std::move(message)));
    return true;
}

bool isWindow(Handle h)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.find(h) != nullptr;
}

MessageId registerMessage(std::string_view name)
{
    static std::mutex mutex;
    static std::unordered_map<std::string, MessageId> names;
    static MessageId next = kFirstRegisteredMessage;
    std::lock_guard lock(mutex);
    auto it = names.find(std::string(name));
    if (it != names.end())
        return it->second;
    if (next > 0xFFFF)
        return 0;
    names.emplace(std::string(name), next);
    return next++;
}

} // namespace platform
