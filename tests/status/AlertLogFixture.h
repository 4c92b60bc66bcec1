/*
 * Sets up a complete message frame for each test and gives helpers that feed it alerts the way the
 * link would. SetUp resets the shared globals, points the Documents folder at a temporary one,
 * wires the host to the data and socket managers and then builds the frame. A test registers
 * devices, sends events to both panes with alert(), moves the simulated timers on and reads the
 * lists back as strings through rowsOf. Nothing waits for real time, so work that hangs on a timer
 * happens when a test advances it.
 */
#pragma once
// The message frame on a data manager of its own, with simulated timers and
// local time, a temporary Documents folder, and recording stand-ins for the
// RF chart recorder and the panes that hear of the lists' focus.
#include "config/Config.h"
#include "controls/PaneMessages.h"
#include "controls/SelectionFeed.h"
#include "controls/XListMessages.h"
#include "link/FakeLinkHost.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"
#include "platform/Paths.h"
#include "platform/TimerService.h"
#include "platform/WallClock.h"
#include "status/AlertListEntry.h"
#include "status/AlertViewerForm.h"
#include "status/EventListCtrl.h"
#include "status/MessageForm.h"
#include "status/MessageFrame.h"
#include "status/MessageLogHost.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace alertlog {

// Records the numbered messages it gets, with a copy of any alert event.
class RecordingWindow : public QObject, public platform::MessageTarget {
public:
    // Holds the event by value, so a test can look at it after the message and its payload are
    // gone.
    struct Got {
        platform::MessageId id;
        platform::WParam wParam;
        AlertEvent event;
    };
    std::vector<Got> got;

protected:
    platform::Result onMessage(platform::Message& m) override
    {
        AlertEvent e;
        // A message without an AlertEvent payload is still recorded, with a default event in its
        // place.
        if (const AlertEvent* p = m.payloadAs<AlertEvent>())
            e = *p;
        got.push_back({m.id, m.wParam, e});
        return 0;
    }
};

// Answers the frame's questions from plain fields that tests set directly. Changing online here
// sends no message, so a test can alter what IsOnline answers without starting the frame's own
// reaction to a change.
class TestHost : public MessageLogHost {
public:
    // Both managers are borrowed: the fixture owns them and SetUp fills in the pointers before the
    // frame is built.
    CDataManager* data = nullptr;
    CMSocketManager* sockets = nullptr;
    bool online = true;
    bool restartPending = false;
    RecordingWindow recorder;
    // What the panes that list channels were told of their selection.
    SelectionFeed selection;
    std::vector<SelectionNotice> notices;

    TestHost()
    {
        // The connection has no context object, so it lasts until selection is destroyed together
        // with the host.
        QObject::connect(&selection, &SelectionFeed::selectionChanged,
                         [this](const SelectionNotice& n) { notices.push_back(n); });
    }

    CDataManager* GetDataManager() const override { return data; }
    CMSocketManager* GetSocketManager() const override { return sockets; }
    bool IsOnline() const override { return online; }
    bool IsRestartPending() const override { return restartPending; }
    platform::Handle GetRecorderFormWnd() const override { return recorder.handle(); }
    // The getter is const but must give out a mutable feed. The cast is well defined because the
    // fixture's host is not a const object.
    SelectionFeed* Selection() const override { return const_cast<SelectionFeed*>(&selection); }
};

// The rows that hold something, as "date|device|event" (continuation rows
// as "||line").
inline std::vector<std::string> rowsOf(const EventListCtrl& list, bool withDate = false)
{
    std::vector<std::string> out;
    for (int r = 0; r < list.rowCount(); ++r) {
        // Blank filler rows are skipped, so an index into the result can differ from the row
        // number in the list.
        if (list.text(r, 0).isEmpty() && list.text(r, 1).isEmpty() && list.text(r, 2).isEmpty())
            continue;
        // By default any date that is present becomes "T", which keeps the time out of the
        // expected strings: "T|VOCAL[CH-2]|Rf level is low.".
        const QString date = withDate ? list.text(r, 0) : QString(list.text(r, 0).isEmpty() ? "" : "T");
        out.push_back((date + u'|' + list.text(r, 1) + u'|' + list.text(r, 2)).toStdString());
    }
    return out;
}

class AlertLogTest : public ::testing::Test {
protected:
    QTemporaryDir temp;
    platform::ManualTimerService timers{1000};
    // The weekday stands between month and day: this is Saturday (6), 12 December 2026,
    // 10:30:15.007.
    platform::ManualWallClock clock{platform::SystemTime{2026, 12, 6, 12, 10, 30, 15, 7}};
    FakeLinkHost linkHost;
    CDataManager dm;
    CMSocketManager sockets{linkHost};
    TestHost host;
    // Declared last and so destroyed first, while the host, managers and clocks it was given still
    // exist.
    std::unique_ptr<CMessageFrame> frame;

    void SetUp() override
    {
        // The configuration, address tables, channel counter and alert entries are globals, so
        // what one test leaves behind would reach the next.
        resetConfiguration();
        ClearDeviceAddresses();
        g_nextChannelId = 0;
        g_alertListEntries.clear();
        // Set before makeFrame, so the frame never sees the user's real Documents folder.
        platform::setDocumentsFolderOverride(documents());
        QDir().mkpath(documents());
        host.data = &dm;
        host.sockets = &sockets;
        makeFrame();
    }

    void TearDown() override
    {
        // The frame goes before the sockets and the folder override, both of which it could still
        // use.
        frame.reset();
        sockets.RemoveAllZavSockets();
        platform::setDocumentsFolderOverride(QString());
    }

    void makeFrame()
    {
        // The old frame is destroyed before the new one is built, so two never exist side by side.
        // Tests call this again to imitate another run of the program.
        frame.reset();
        frame = std::make_unique<CMessageFrame>(host, nullptr);
        frame->resize(800, 400);
        frame->setClocks(timers, clock);
    }

    QString documents() const { return temp.filePath(QStringLiteral("Documents")); }
    QString logRoot() const { return documents() + QStringLiteral("/Dezodazizevedar/MSG_LOG"); }
    CAlertViewerForm& viewer() const { return *frame->alertViewer(); }
    CMessageForm& log() const { return *frame->messageForm(); }
    EventListCtrl& viewerList() const { return *viewer().list(); }
    EventListCtrl& logList() const { return *log().list(); }

    ReceiverRecord* addReceiver(int last, const char* name)
    {
        const std::uint32_t a = netAddress(127, 0, 0, last);
        ReceiverRecord* rx = dm.RegisterReceiver(a, g_nextChannelId);
        // A device is entered both with the data manager and in the address table. Tests for
        // unknown devices use addresses that went through neither.
        AddDeviceAddress(kAddressReceiver, a);
        platform::stringToAnsiField(QString::fromLatin1(name), rx->receiverBlock.name);
        return rx;
    }
    BaseUnitRecord* addBaseUnit(int last, const char* name)
    {
        const std::uint32_t a = netAddress(127, 0, 0, last);
        BaseUnitRecord* unit = dm.Devices().RegisterBaseUnit(a);
        AddDeviceAddress(kAddressBaseUnit, a);
        platform::stringToAnsiField(QString::fromLatin1(name), unit->baseUnitBlock.name);
        return unit;
    }
    std::uint32_t addRemoteUnit(int last)
    {
        const std::uint32_t a = netAddress(127, 0, 0, last);
        dm.Devices().RegisterRemoteUnit(a);
        AddDeviceAddress(kAddressRemoteUnit, a);
        // A remote unit also gets a socket, and no name is stored for it here: its events bring
        // their own.
        sockets.AddZavSocket(std::make_unique<CMMSocket>(dm, linkHost, a));
        return a;
    }

    // An event as the link makes it: the device's name, channel and code.
    static AlertEvent event(const char (&name)[16], std::uint32_t address, int channel, std::int32_t channelId,
                            int code)
    {
        // The array reference admits nothing but 16-byte names, so the fixed-size copy cannot read
        // past the source.
        AlertEvent e;
        std::memcpy(e.deviceName, name, 16);
        e.address = address;
        e.channel = std::uint8_t(channel);
        e.channelId = channelId;
        e.eventCode = code;
        return e;
    }
    static AlertEvent rxEvent(const ReceiverRecord& rx, int channel, int code)
    {
        // Channel 0 means the receiver as a whole and has channel id 0; channels 1 and 2 take
        // channelIds[0] and [1].
        return event(rx.receiverBlock.name, rx.address, channel, channel ? rx.channelIds[channel - 1] : 0, code);
    }

    // Both copies, as the link sends them.
    void alert(int kind, const AlertEvent& e)
    {
        // Each pane gets a message with a payload of its own, first the log, then the viewer.
        for (platform::Handle to : {frame->MessageLogHandle(), frame->AlertViewerHandle()})
            platform::sendMessage(to, platform::Message(linkmsg::WM_ALERT_EVENT, platform::WParam(kind), 0,
                                                        platform::makePayload<AlertEvent>(e)));
    }

    void goOnline()
    {
        // The flag changes before the message goes out, so a handler that asks the host already
        // gets the new state.
        host.online = true;
        platform::sendMessage(frame->handle(), WM_ONLINE_STATE_CHANGED, 1);
    }
    void goOffline()
    {
        host.online = false;
        platform::sendMessage(frame->handle(), WM_ONLINE_STATE_CHANGED, 0);
    }
};

} // namespace alertlog
