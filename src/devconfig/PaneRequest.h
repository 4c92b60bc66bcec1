#pragma once
// How every pane of the property window changes a setting: the record is
// written under the pane's lock with its refresh stopped; online one SET
// without a value follows (the link reads the record), offline the property
// window is told what changed. The reply restarts the 300 ms refresh.
#include "platform/MessageTarget.h"

#include <QChar>
#include <cstdint>
#include <mutex>

class DeviceFrame;

inline constexpr int kPaneRefreshTimer = 100;
inline constexpr int kPaneCommitTimer = 200;
inline constexpr std::uint32_t kPaneRefreshMs = 300;

struct PaneDevice {
    platform::Handle socket = platform::kNoHandle;
    std::uint32_t address = 0;
    std::uint8_t kind = 0;
};

class PaneRequester {
public:
    PaneRequester(platform::MessageTarget& pane, DeviceFrame& frame) : m_pane(pane), m_frame(frame) {}

    // Writes under the lock, then sends `command` online or tells `window`
    // (wParam `channel`, lParam `changeCode`) offline; changeCode < 0 tells nothing.
    template <class Write>
    void Change(const PaneDevice& device, std::uint8_t channel, std::uint8_t command, platform::Handle window,
                int changeCode, Write&& write)
    {
        {
            std::lock_guard lock(m_lock);
            m_pane.stopTimer(kPaneRefreshTimer);
            write();
        }
        Send(device, channel, command, window, changeCode);
    }
    // The sending half alone, for a record written already.
    void Send(const PaneDevice& device, std::uint8_t channel, std::uint8_t command, platform::Handle window,
              int changeCode);
    // A request of its own (a get, or a set outside the pattern); false when nothing was sent.
    bool Request(const PaneDevice& device, std::uint8_t channel, bool isSet, std::uint8_t command);
    // WM_DEVICE_REPLY: the refresh goes on while online.
    void OnReply();
    bool online() const;
    std::mutex& lock() { return m_lock; }

private:
    platform::MessageTarget& m_pane;
    DeviceFrame& m_frame;
    std::mutex m_lock;
};

// Characters a device name may hold.
bool IsPaneNameChar(QChar c);
// "<" + dotted address + ">" (an unnamed device).
QString AddressPlaceholder(std::uint32_t address);
