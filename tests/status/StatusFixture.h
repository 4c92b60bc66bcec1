#pragma once
// Status pages over a real data manager and socket manager, with recording
// stand-ins for the panes around them and a manual clock for the peak hold.
#include "config/Config.h"
#include "devices/DeviceFrame.h"
#include "devices/ProcedureFlags.h"
#include "link/FakeLinkHost.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "controls/SelectionFeed.h"
#include "status/QKBBaseForm.h"
#include "status/ChannelFeed.h"
#include "status/PropertyListChannelFeed.h"
#include "status/QKBForm.h"
#include "status/SimpleViewChannelFeed.h"
#include "status/StatusMessages.h"
#include "common/StatusPartnerStandIns.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace statustest {

// The device frame the pages see: real data and socket managers over a fake link host, with no
// handle for the windows that have no part in these tests.
class TestFrame : public DeviceFrame {
public:
    FakeLinkHost host;
    CDataManager data;
    // Built from host, so host has to stay declared above it.
    CMSocketManager sockets{host};
    RecordingStatusWindow statusViewer;
    // Separate from host.linkFlags.online, which the constructor sets: this one is what IsOnline()
    // answers. Changing one leaves the other as it was.
    bool online = true;
    DeviceProcessReport report;

    TestFrame() { host.linkFlags.online = true; }
    // Removes the sockets while every member is still alive, since they were made with references
    // to data and host.
    ~TestFrame() override { sockets.RemoveAllReceiverSockets(); }
    // The interface hands out a changeable manager from a const method, hence the cast. The frame
    // keeps ownership.
    CDataManager* GetDataManager() const override { return const_cast<CDataManager*>(&data); }
    CMSocketManager* GetSocketManager() const override { return const_cast<CMSocketManager*>(&sockets); }
    platform::Handle GetDeviceListWnd() const override { return platform::kNoHandle; }
    platform::Handle GetStatusViewerWnd() const override { return statusViewer.handle(); }
    platform::Handle GetRecorderFormWnd() const override { return platform::kNoHandle; }
    bool IsOnline() const override { return online; }
    DeviceProcessReport& GetDeviceProcessReport() override { return report; }
    void ShowDeviceLost(std::uint32_t) override {}
    platform::Handle GetMessageLogWnd() const override { return platform::kNoHandle; }
    void OnOnlineMonitoring() override {}
    void TakeOffline() override {}
};

class StatusTest : public ::testing::Test {
protected:
    // Globals outlive a single test, so they are put back here before anything is built. A derived
    // fixture should call this before changing settings or making pages.
    void SetUp() override
    {
        resetConfiguration();
        ClearDeviceAddresses();
        ResetProcedureFlags();
        g_nextChannelId = 0;
        g_afPeakHold = 0;
        context.frame = &frame;
        context.shell = &shell;
        context.pages = &pagesStandIn;
        context.propertyList = &propertyList;
        context.recorder = &recorder;
        context.analyzer = &analyzer;
        context.deviceList = &deviceList;
        context.feed = &feed;
        context.selection = &selection;
        // The lambdas capture this without a receiver object. That works because the feeds are
        // members of the fixture, so their connections end with them.
        QObject::connect(&selection, &SelectionFeed::selectionChanged,
                         [this](const SelectionNotice& n) { announced.push_back(n); });
        subscribeStandIns();
    }
    // The stand-ins hear of the feed as the program's panes do.
    void subscribeStandIns()
    {
        QObject::connect(&feed, &ChannelFeed::channelBound, [this](const ChannelStatusNotice& n) {
            simpleView.bound(n);
            propertyFeed.bound(n.channel.id);
        });
        // The visible page and the online state are read at each notice, so a test may change them
        // midway. The recorder hears a status only while it is capturing.
        QObject::connect(&feed, &ChannelFeed::statusChanged, [this](const ChannelStatusNotice& n) {
            simpleView.status(n);
            if (recorder.IsCapturing())
                recorder.OnChannelStatus(n.receiver, n.channel, true);
            propertyFeed.status(n, pagesStandIn.visiblePage, frame.online);
        });
        // The id must belong to a registered channel, because both the channel and its receiver
        // are dereferenced without a check. The recorder gets false here, where a status passes
        // true.
        QObject::connect(&feed, &ChannelFeed::labelChanged, [this](std::int32_t id) {
            propertyFeed.renamed(id);
            alertViewer.RelabelChannelRows(channel(id));
            const DeviceLists& devices = frame.data.Devices();
            recorder.OnChannelStatus(*devices.FindReceiver(devices.FindReceiverIpByChannel(id)), channel(id), false);
        });
        subscribeRowStandIns();
    }
    // What became of the rows reaches the stand-ins as it reaches the program's panes.
    void subscribeRowStandIns()
    {
        QObject::connect(&feed, &ChannelFeed::stateTextChanged, [this](std::int32_t id, const QString& text) {
            deviceList.SetChannelStateText(id, text);
        });
        QObject::connect(&feed, &ChannelFeed::visibleRowBound,
                         [this](const VisibleRowNotice& n) { propertyFeed.rowBound(n); });
        QObject::connect(&feed, &ChannelFeed::visibleRowFreed, [this](int row) { propertyFeed.rowFreed(row); });
        QObject::connect(&feed, &ChannelFeed::visibleRowsRemoved, [this](int page, int row) {
            simpleView.relayout(page, row);
            propertyFeed.rowsRemoved();
        });
        QObject::connect(&feed, &ChannelFeed::afOutputToggled,
                         [this](const AfOutputNotice& n) { propertyFeed.afOutput(n); });
        QObject::connect(&feed, &ChannelFeed::connectionChanged,
                         [this](int state, std::uint32_t address) { simpleView.connection(state, address); });
        // The request is copied into the message, so the recorder's view gets a payload of its own
        // and not the signal's argument.
        QObject::connect(&feed, &ChannelFeed::subMonitorAsked, [this](const SubMonitorRequest& request) {
            platform::Message m(WM_SR_SYNC, 1, 0);
            m.payload = std::make_unique<SubMonitorRequest>(request);
            platform::sendMessage(recorder.ViewHandle(), m);
        });
    }
    void TearDown() override
    {
        pages.clear();
        pagesStandIn.pages.clear();
    }

    // Pages 0..n-1; page 0 visible.
    void makePages(int n)
    {
        // Numbering restarts at 0 on each call, so a second call in the same test would give two
        // pages the same number.
        for (int i = 0; i < n; ++i) {
            pages.push_back(std::make_unique<CQKBBaseForm>(context, i));
            pages.back()->resize(900, 300);
            pagesStandIn.pages.push_back(pages.back().get());
        }
    }
    // The index is not checked; makePages() must have made that page.
    CQKBBaseForm& page(int i) { return *pages[std::size_t(i)]; }

    // A registered receiver with a socket window that has passed its checks.
    ReceiverRecord& addReceiver(std::uint32_t address, std::uint8_t model = kModelDezM08CK)
    {
        // No polling is started here, unlike with an emulated receiver, so a test brings about
        // status changes itself. The returned record stays owned by the data manager.
        ReceiverRecord* rx = frame.data.RegisterReceiver(address, g_nextChannelId);
        rx->modelCode = model;
        auto socket = std::make_unique<CMMSocket>(frame.data, frame.host, address);
        socket->SetLinkLost(false);
        socket->ConfirmCustomSetting();
        frame.sockets.AddReceiverSocket(std::move(socket));
        return *rx;
    }
    // Like channel() below, expects the entry to exist: the result of the lookup is dereferenced
    // as it is.
    CMMSocket& socketOf(std::uint32_t address) { return *frame.sockets.FindReceiverSocket(address); }
    ChannelRecord& channel(std::int32_t id) { return *frame.data.Devices().FindChannel(id); }

    void bind(CQKBForm& row, std::uint32_t address, std::int32_t channelId)
    {
        // The binding is complete when this returns, so a test can check the row at once. The
        // address must be in the same form the receiver was registered with.
        platform::sendMessage(row.handle(), WM_BIND_CHANNEL, address, channelId);
    }
    // The message carries no values of its own; the row has to find them through its binding.
    void status(CQKBForm& row) { platform::sendMessage(row.handle(), linkmsg::WM_CHANNEL_STATUS_CHANGED); }

    TestFrame frame;
    StatusShellStandIn shell;
    StatusPagesStandIn pagesStandIn;
    StatusPropertyListStandIn propertyList;
    StatusAlertViewerStandIn alertViewer;
    StatusRecorderStandIn recorder;
    StatusAnalyzerStandIn analyzer;
    StatusDeviceListStandIn deviceList;
    ChannelFeed feed;
    // What the pages announced of their selection, in order.
    SelectionFeed selection;
    std::vector<SelectionNotice> announced;
    // The handle is asked for through a function, not stored, so an override set in the middle of
    // a test can take effect.
    SimpleViewChannelFeed simpleView{shell, [this] { return pagesStandIn.SimpleStatusViewerHandle(); }};
    PropertyListChannelFeed propertyFeed{propertyList, &analyzer};
    StatusContext context;
    std::vector<std::unique_ptr<CQKBBaseForm>> pages;
};

// n becomes the last byte of the address, so it should stay within 0 to 255, with a different n
// for each receiver.
inline std::uint32_t rxAddress(int n) { return netAddress(10, 0, 0, n); }

} // namespace statustest
