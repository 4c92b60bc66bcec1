#pragma once
// Numbered window messages between objects, by stable integer handles.
//
// A class that receives numbered messages mixes MessageTarget into its QObject
// base (class Foo : public QWidget, public MessageTarget). The target belongs to
// the thread that constructed it: its handler and its timers run there, and it
// must be destroyed there (from its own handler: deleteLater(), not delete).
//
// A record passed with a message travels as an owned payload. A posted message
// hands it to the receiver; a message dropped because its target is gone frees
// it. A sent message stays the sender's: the handler may read and change the
// payload, and the sender sees the changes after sendMessage returns.
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

class QThread;

namespace platform {

using Handle = std::uint64_t; // 0 is never a window
using MessageId = std::uint32_t;
using WParam = std::uint64_t;
using LParam = std::int64_t;
using Result = std::int64_t;

constexpr Handle kNoHandle = 0;
constexpr MessageId WM_CLOSE = 0x0010;
constexpr MessageId WM_CANCELMODE = 0x001F; // ends the receiver's mouse capture and menu tracking
constexpr MessageId WM_USER = 0x0400; // first number of a window class's private messages
constexpr MessageId WM_APP = 0x8000;
constexpr MessageId kFirstRegisteredMessage = 0xC000;

// Base of every record carried by a message.
struct MessagePayload {
    virtual ~MessagePayload() = default;
};

// Carries a record that does not derive from MessagePayload (a packed struct).
template <class T>
struct Boxed final : MessagePayload {
    template <class... A>
    explicit Boxed(A&&... args) : value(std::forward<A>(args)...) {}
    T value;
};

// A payload holding a T: the T itself when it derives from MessagePayload, else Boxed<T>.
template <class T, class... A>
std::unique_ptr<MessagePayload> makePayload(A&&... args)
{
    if constexpr (std::is_base_of_v<MessagePayload, T>)
        return std::make_unique<T>(std::forward<A>(args)...);
    else
        return std::make_unique<Boxed<T>>(std::forward<A>(args)...);
}

struct Message {
    MessageId id = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    std::unique_ptr<MessagePayload> payload;

    Message() = default;
    Message(MessageId messageId, WParam w = 0, LParam l = 0, std::unique_ptr<MessagePayload> p = nullptr)
        : id(messageId), wParam(w), lParam(l), payload(std::move(p))
    {
    }

    // The payload as a T (see makePayload), or nullptr when there is none of that type.
    template <class T>
    T* payloadAs() const
    {
        if constexpr (std::is_base_of_v<MessagePayload, T>) {
            return dynamic_cast<T*>(payload.get());
        } else {
            auto* box = dynamic_cast<Boxed<T>*>(payload.get());
            return box ? &box->value : nullptr;
        }
    }
};

class TimerService;

class MessageTarget {
public:
    MessageTarget();
    // Timers on `timers` from the start, so that members built with the
    // target can take its clock.
    explicit MessageTarget(TimerService& timers);
    virtual ~MessageTarget();
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;

    // Stable id, never reused while the process lives. 0 after closeHandle().
    Handle handle() const { return m_handle; }

    // Stops the target: the handle dies (isWindow() false), queued messages are
    // dropped and freed, timers stop. A derived destructor that may still see
    // events calls this first; the base destructor calls it anyway.
    void closeHandle();

    // Timers with caller-chosen ids, on the target's thread only. Arming an id
    // again replaces its timer. A one-shot timer is gone before onTimer runs,
    // so the handler may arm the same id again. Intervals below 1 ms count as 1.
    void setTimer(int id, std::uint32_t ms);
    void setOneShotTimer(int id, std::uint32_t ms);
    // Named apart from QObject::killTimer so that the mix-in stays unambiguous.
    bool stopTimer(int id); // false when no such timer ran
    bool hasTimer(int id) const;

    // Where the timers run: Qt's event loop unless a test gives a manual clock.
    // Changing the service stops every timer of the target.
    void setTimerService(TimerService& service);
    TimerService& timerService() const { return *m_timers; }

protected:
    // Handles a sent or posted message; the result goes back to a sender.
    virtual Result onMessage(Message& message);
    // Every tick of every timer of this target.
    virtual void onTimer(int id);

private:
    friend class TimerService;
    friend Result sendMessage(Handle to, Message& message);
    friend bool postMessage(Handle to, Message message);
    class Dispatcher;
    friend class Dispatcher;
    friend class QtTimerService;
    friend class ThreadTimers;
    Handle m_handle = kNoHandle;
    std::unique_ptr<Dispatcher> m_dispatcher;
    QThread* m_thread; // the dispatcher's, read by every sendMessage
    TimerService* m_timers;
};

// Runs the target's handler and returns its result, or 0 when `to` is not a
// window. From another thread it blocks until the target's thread has run it
// (so that thread must run an event loop and must not be waiting for ours).
Result sendMessage(Handle to, Message& message);
inline Result sendMessage(Handle to, Message&& message) { return sendMessage(to, message); }
inline Result sendMessage(Handle to, MessageId id, WParam w = 0, LParam l = 0)
{
    return sendMessage(to, Message(id, w, l));
}

// Queues the message for the target's thread (FIFO per target; thread-safe).
// False when `to` is not a window; the payload is then freed.
bool postMessage(Handle to, Message message);
inline bool postMessage(Handle to, MessageId id, WParam w = 0, LParam l = 0,
                        std::unique_ptr<MessagePayload> payload = nullptr)
{
    return postMessage(to, Message(id, w, l, std::move(payload)));
}

bool isWindow(Handle h);

// The number of a message name: the same for the same name (exact spelling)
// for the whole process, >= kFirstRegisteredMessage; 0 when all are taken.
MessageId registerMessage(std::string_view name);

} // namespace platform
