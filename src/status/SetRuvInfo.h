#pragma once
// A short-lived hidden requester: reads one channel's transmitter
// information (GET 50) from its receiver through the link, then says it is
// finished. The link answers every request, with its own time-out.
#include "platform/MessageTarget.h"

#include <QObject>
#include <cstdint>

class DeviceFrame;

class CSetRuvInfo : public QObject, public platform::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kTimerSend = 1;
    static constexpr int kTimerWait = 2;
    static constexpr int kPollMs = 10;

    // Starts at once (timer 1 in 1 ms). `channel` is 1 or 2.
    CSetRuvInfo(DeviceFrame& frame, std::uint32_t address, std::uint8_t channel);
    ~CSetRuvInfo() override;

    std::uint32_t address() const { return m_address; }
    std::uint8_t channel() const { return m_channel; }
    bool finished() const { return m_finished; }
    int lastResult() const { return m_result; }

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;

private:
    DeviceFrame& m_frame;
    std::uint32_t m_address;
    std::uint8_t m_channel;
    bool m_replyArrived = true;
    int m_result = 0;
    bool m_finished = false;
};
