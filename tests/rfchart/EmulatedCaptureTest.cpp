// Four emulated receivers polled over loopback feed the live chart as the
// status rows do; one channel is reported absent and records no-data seconds.
#include "link/LinkFixture.h"

#include "controls/PaneMessages.h"
#include "devsim/ReceiverModel.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "platform/Paths.h"
#include "rfchart/RecorderFrame.h"
#include "rfchart/RecorderMessages.h"
#include "rfchart/StatusRecoderForm.h"
#include "rfchart/XListBox.h"

#include <QTemporaryDir>

using linktest::net;
using linktest::waitFor;

namespace {

class OnlineFrame final : public RecorderFrame {
public:
    bool IsOnline() const override { return true; }
};

class EmulatedCapture : public linktest::LinkTest {
protected:
    EmulatedCapture()
    {
        platform::setDocumentsFolderOverride(documents.path());
        RegisterRecorderMessages();
        g_autoSaveSettings = AutoSaveSettings{};
        g_statusInterval = 20;
    }
    ~EmulatedCapture() override { platform::setDocumentsFolderOverride(QString()); }

    QTemporaryDir documents;
    OnlineFrame frame;
};

TEST_F(EmulatedCapture, FourReceiversOneSilentChannel)
{
    const std::uint32_t hosts[] = {devsim::ipv4(127, 0, 0, 2), devsim::ipv4(127, 0, 0, 3), devsim::ipv4(127, 0, 0, 4),
                                   devsim::ipv4(127, 0, 0, 5)};
    std::vector<CMMSocket*> windows;
    for (std::uint32_t h : hosts) {
        windows.push_back(&addReceiver(h, kModelDezM08C));
        dm.FindReceiver(net(h))->modelCode = kModelDezM08C; // as the connect sequence learns it
        AddDeviceAddress(kAddressReceiver, net(h));
    }
    {
        auto* last = dynamic_cast<devsim::ReceiverModel*>(emu.find(hosts[3]));
        ASSERT_TRUE(last);
        std::lock_guard lock(last->mutex());
        last->silentChannel = 1;
    }
    std::string error;
    ASSERT_TRUE(emu.start(&error)) << error;

    CStatusRecoderForm form(dm, frame, CStatusRecoderForm::LiveMode, CStatusRecoderForm::kMainChart);
    form.OnInitDialog();
    form.RebuildChannelRows();
    ASSERT_EQ(form.channelList()->CountRows(), 8);

    // What a status row does with each status: hand both channels to the chart.
    std::vector<std::unique_ptr<linktest::Recorder>> rows;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        auto row = std::make_unique<linktest::Recorder>();
        const std::uint32_t address = net(hosts[i]);
        row->onReceive = [&, address](const linktest::Received& r) {
            if (r.id != linkmsg::WM_CHANNEL_STATUS_CHANGED)
                return;
            const ReceiverRecord* rx = dm.FindReceiver(address);
            for (int n = 0; n < 2; ++n)
                if (const ChannelRecord* c = dm.FindChannel(rx->channelIds[n]))
                    form.OnChannelStatus(*c, 0, form.captureRunning());
        };
        platform::sendMessage(windows[i]->handle(), linkmsg::WM_REGISTER_LISTENER, row->handle());
        platform::sendMessage(windows[i]->handle(), linkmsg::WM_POLL_RECEIVER, 1);
        rows.push_back(std::move(row));
    }
    ASSERT_TRUE(waitFor([&] { return emu.frames(hosts[3], 16).size() >= 3; }));

    form.CaptureOrOpen();
    ASSERT_TRUE(form.captureRunning());
    CXListBox& list = *form.channelList();
    const auto samples = [&](int row) -> const SrSampleRing& { return list.SlotData(list.GetRowSlot(row)).Samples(); };
    ASSERT_TRUE(waitFor([&] { return samples(0).size() >= 4; }, 10000));
    for (CMMSocket* w : windows)
        platform::sendMessage(w->handle(), linkmsg::WM_POLL_RECEIVER, 0);

    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        const SrSampleRing& s = samples(row);
        ASSERT_GE(s.size(), 3);
        int noData34 = 0;
        for (const SrAlertRecord& a : list.SlotAlerts(list.GetRowSlot(row)).alerts())
            noData34 += a.code == EventNoDataBeforeUpdate;
        if (row == 7) {
            EXPECT_EQ(s.last().flags, 0);
            EXPECT_EQ(noData34, 1) << "once per gap";
        } else {
            EXPECT_EQ(s[s.size() - 2].flags, SrData);
            EXPECT_GE(s.last().avgC, 40);
            EXPECT_NE(s.last().qlMin, 0xFFFF);
        }
    }
}

} // namespace
