#pragma once
// Receivers served by the emulator and connected, for the dialogs that run
// a step sequence with one receiver: the dialogs run for real, message
// boxes are recorded and answered (questions with `answer`).
#include "devices/SequenceFixture.h"

#include "controls/MessageBox.h"
#include "link/MMSocket.h"
#include "platform/AnsiText.h"
#include "proplist/ReceiverStepDialog.h"

#include <QTimer>

#include <functional>

namespace dlgtest {

using namespace seqtest;
using Requests = std::vector<std::string>;

class ReceiverDialogTest : public SequenceTest {
protected:
    int answer = 1;                                 // to questions: 1 Yes, 2 No
    std::function<void(QDialog&)> whileRunning;     // called once a step dialog runs
    int stepDialogsRun = 0;

    void SetUp() override
    {
        SequenceTest::SetUp();
        script.emplace([this](QDialog& d) {
            if (dynamic_cast<ReceiverStepDialog*>(&d)) {
                ++stepDialogsRun;
                if (whileRunning)
                    QTimer::singleShot(0, &d, [this, &d] { whileRunning(d); });
                return d.exec();
            }
            return d.property("dezIcon").toInt() == MsgIconQuestion ? answer : 1;
        });
    }

    // Registered, named, served and connected.
    devsim::ReceiverModel& connected(std::uint32_t host, const char* name = "STAGE L")
    {
        addReceiver(host, kModelDezM08CK);
        platform::stringToAnsiField(QString::fromLatin1(name),
                                    frame->data.Devices().FindReceiver(net(host))->receiverBlock.name);
        if (!emu.running())
            goOnline();
        frame->sockets.FindReceiverSocket(net(host))->SetLinkLost(false);
        return receiverAt(host);
    }
    devsim::ReceiverModel& receiverAt(std::uint32_t host) { return *static_cast<devsim::ReceiverModel*>(emu.find(host)); }
    std::int32_t channelId(std::uint32_t host, int index)
    {
        return frame->data.Devices().FindReceiver(net(host))->channelIds[index];
    }

    // First payload byte of each request with `command`.
    std::vector<int> valuesOf(std::uint32_t host, std::uint8_t command)
    {
        std::vector<int> out;
        for (const devsim::ReceivedFrame& f : emu.frames(host, command))
            out.push_back(f.bytes.size() > kPacketOverhead ? f.bytes[kPacketHeaderSize] : -1);
        return out;
    }
    // Calls `action` once the host has received a request with `command`.
    void when(std::uint32_t host, std::uint8_t command, std::function<void()> action)
    {
        auto* timer = new QTimer(&m_timers);
        QObject::connect(timer, &QTimer::timeout, timer, [this, host, command, action, timer] {
            if (emu.frames(host, command).empty())
                return;
            timer->stop();
            timer->deleteLater();
            action();
        });
        timer->start(2);
    }

private:
    QObject m_timers;
};

} // namespace dlgtest
