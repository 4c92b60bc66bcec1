#pragma once
// The channel exchange dialogs against the emulator: the program's pairing
// table and scan result filled by the link, step dialogs run for real,
// other dialogs answered by the test, and a manual clock for the runs that
// go through their full poll limits.
#include "proplist/ReceiverDialogFixture.h"

#include "devconfig/PairingTable.h"
#include "platform/TimerService.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace xtest {

using namespace dlgtest;

class ExchangeTest : public ReceiverDialogTest {
protected:
    static constexpr std::uint32_t kRx = ipv4(127, 0, 0, 3);
    // Dialogs other than the step dialogs and message boxes; -1: not handled here.
    std::function<int(QDialog&)> answerDialog;
    platform::ManualTimerService clock;

    void SetUp() override
    {
        ReceiverDialogTest::SetUp();
        ClearPairingTable();
        g_scanResult = ScanResult{};
        frame->host.pairingTable = [] { return PairingEntriesInUse(); };
        frame->host.scanTarget = &g_scanResult;
        script.emplace([this](QDialog& d) {
            if (dynamic_cast<ReceiverStepDialog*>(&d)) {
                ++stepDialogsRun;
                if (whileRunning)
                    QTimer::singleShot(0, &d, [this, &d] { whileRunning(d); });
                return d.exec();
            }
            if (answerDialog) {
                const int code = answerDialog(d);
                if (code >= 0)
                    return code;
            }
            return d.property("dezIcon").toInt() == MsgIconQuestion ? answer : 1;
        });
    }
    void TearDown() override
    {
        ClearPairingTable();
        ReceiverDialogTest::TearDown();
    }

    // Calls `action` once `condition` holds, looking every 2 ms.
    void once(std::function<bool()> condition, std::function<void()> action)
    {
        auto* timer = new QTimer(&m_timers);
        QObject::connect(timer, &QTimer::timeout, timer, [condition, action, timer] {
            if (!condition())
                return;
            timer->stop();
            timer->deleteLater();
            action();
        });
        timer->start(2);
    }
    // Steps the dialog on the manual clock: time moves on whenever no reply is awaited.
    void driveOnClock(ReceiverStepDialog& d)
    {
        d.SetTimerService(clock);
        auto* timer = new QTimer(&m_timers);
        QObject::connect(timer, &QTimer::timeout, timer, [this, &d] {
            if (d.ReplyArrived())
                clock.advance(10);
        });
        timer->start(0);
    }
    void stopDriving() { qDeleteAll(m_timers.findChildren<QTimer*>()); }

    static QString textOf(QWidget& d, int id)
    {
        auto* label = d.findChild<QLabel*>(QString::number(id));
        return label ? label->text() : QString();
    }
    static void click(QWidget& d, int id)
    {
        if (auto* b = d.findChild<QPushButton*>(QString::number(id)))
            b->click();
    }
    static bool visible(QWidget& d, int id)
    {
        auto* w = d.findChild<QWidget*>(QString::number(id));
        return w && w->isVisible();
    }
    std::vector<QString> texts() const
    {
        std::vector<QString> out;
        for (const auto& m : shown())
            out.push_back(m.text);
        return out;
    }
    ChannelRecord& channel(int index) { return *frame->data.Devices().FindChannel(channelId(kRx, index)); }
    // The payload bytes of each request with `command`.
    std::vector<std::vector<int>> payloadsOf(std::uint8_t command)
    {
        std::vector<std::vector<int>> out;
        for (const devsim::ReceivedFrame& f : emu.frames(kRx, command)) {
            std::vector<int> p;
            for (std::size_t i = kPacketHeaderSize; i + 2 < f.bytes.size(); ++i)
                p.push_back(f.bytes[i]);
            out.push_back(p);
        }
        return out;
    }

private:
    QObject m_timers;
};

} // namespace xtest
