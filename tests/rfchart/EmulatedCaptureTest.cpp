// Four emulated receivers polled over loopback feed the live chart as the
// status rows do; one channel is reported absent and records no-data seconds.
#include "link/LinkFixture.h"
#include "common/Screenshot.h"

#include "controls/PaneMessages.h"
#include "devsim/ReceiverModel.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"
#include "rfchart/ChartFileIo.h"
#include "rfchart/MarkNameInput.h"
#include "rfchart/RecorderMessages.h"
#include "rfchart/StandaloneRecorderFrame.h"
#include "rfchart/StatusRecoderForm.h"
#include "rfchart/StatusRecoderFrame.h"
#include "rfchart/StatusRecoderView.h"
#include "rfchart/XListBox.h"

#include <QFileInfo>
#include <QLineEdit>

#include <QTemporaryDir>

using linktest::net;
using linktest::waitFor;

namespace {

// Fixes IsOnline at true, so that capture in these tests does not hang on what the standalone
// frame would answer.
class OnlineFrame final : public StandaloneRecorderFrame {
public:
    bool IsOnline() const override { return true; }
};

class EmulatedCapture : public linktest::LinkTest {
protected:
    // The settings set here are globals that outlive a test, so they are set anew for each one,
    // and the documents folder points into the temporary directory before a form can ask for it.
    EmulatedCapture()
    {
        platform::setDocumentsFolderOverride(documents.path());
        RegisterRecorderMessages();
        g_autoSaveSettings = AutoSaveSettings{};
        g_statusInterval = 20;
    }
    // The temporary directory is removed when the members go, right after this body, so the
    // override has to stop naming it first.
    ~EmulatedCapture() override { platform::setDocumentsFolderOverride(QString()); }

    // Loopback addresses, one for each emulated receiver. The order counts: windows is filled in
    // the same order, and the last entry is the receiver with the silent channel.
    static constexpr std::uint32_t kHosts[] = {devsim::ipv4(127, 0, 0, 2), devsim::ipv4(127, 0, 0, 3),
                                               devsim::ipv4(127, 0, 0, 4), devsim::ipv4(127, 0, 0, 5)};

    // Four emulated receivers, the last with a silent channel, polled; each
    // status reaches `form` as a status row hands it on.
    void startFourReceivers(CStatusRecoderForm& form)
    {
        for (std::uint32_t h : kHosts) {
            windows.push_back(&addReceiver(h, kModelDezM08C));
            dm.Devices().FindReceiver(net(h))->modelCode = kModelDezM08C; // as the connect sequence learns it
            AddDeviceAddress(kAddressReceiver, net(h));
        }
        {
            // The lookup gives a general device, so the cast checks that it is a receiver model.
            // The ASSERT leaves this helper alone and not the test, which is why the callers ask
            // HasFatalFailure afterwards. The block lets go of the model's mutex before the
            // emulator starts.
            auto* last = dynamic_cast<devsim::ReceiverModel*>(emu.find(kHosts[3]));
            ASSERT_TRUE(last);
            std::lock_guard lock(last->mutex());
            // Channels count from 0 here, so this is the second channel of the fourth receiver:
            // row 3 * 2 + 1 = 7 of the list.
            last->silentChannel = 1;
        }
        std::string error;
        ASSERT_TRUE(emu.start(&error)) << error;
        // The rows have to be there before the first status comes in. Four receivers with two
        // channels each make the 8 rows.
        form.intake().RebuildChannelRows();
        ASSERT_EQ(form.channelList()->CountRows(), 8);
        for (std::size_t i = 0; i < windows.size(); ++i) {
            auto row = std::make_unique<linktest::Recorder>();
            const std::uint32_t address = net(kHosts[i]);
            // The callback keeps a reference to the form, a local of the test, while the recorders
            // live as long as the fixture; the tests therefore stop polling before the form goes.
            // captureRunning is asked at each message, so a capture started later takes effect
            // without registering again.
            row->onReceive = [this, &form, address](const linktest::Received& r) {
                if (r.id != linkmsg::WM_CHANNEL_STATUS_CHANGED)
                    return;
                const ReceiverRecord* rx = dm.Devices().FindReceiver(address);
                // The notice is not taken apart by channel: both channels of the receiver are
                // handed on each time.
                for (int n = 0; n < 2; ++n)
                    if (const ChannelRecord* c = dm.Devices().FindChannel(rx->channelIds[n]))
                        form.intake().OnChannelStatus(*rx, *c, form.capture().captureRunning());
            };
            // The listener is registered before polling is switched on, so that the first status
            // is not missed.
            platform::sendMessage(windows[i]->handle(), linkmsg::WM_REGISTER_LISTENER, row->handle());
            platform::sendMessage(windows[i]->handle(), linkmsg::WM_POLL_RECEIVER, 1);
            rows.push_back(std::move(row));
        }
        // Polling is seen to go round on the last receiver before a test starts its capture.
        ASSERT_TRUE(waitFor([&] { return emu.frames(kHosts[3], 16).size() >= 3; }));
    }
    // Switches polling off and leaves the listeners registered.
    void stopPolling()
    {
        for (CMMSocket* w : windows)
            platform::sendMessage(w->handle(), linkmsg::WM_POLL_RECEIVER, 0);
    }

    // Not owned here; entry i belongs to kHosts[i].
    std::vector<CMMSocket*> windows;
    std::vector<std::unique_ptr<linktest::Recorder>> rows;
    QTemporaryDir documents;
    OnlineFrame frame;
};

TEST_F(EmulatedCapture, FourReceiversOneSilentChannel)
{
    CStatusRecoderForm form(dm, frame, CStatusRecoderForm::LiveMode, CStatusRecoderForm::kMainChart);
    form.OnInitDialog();
    startFourReceivers(form);
    // An ASSERT that fails in startFourReceivers returns from that helper only, so the test has to
    // stop here by itself.
    if (HasFatalFailure())
        return;

    form.capture().CaptureOrOpen();
    ASSERT_TRUE(form.capture().captureRunning());
    CXListBox& list = *form.channelList();
    // The return type is spelled out because a lambda would otherwise return the whole ring by
    // value. The slot is looked up afresh at each call.
    const auto samples = [&](int row) -> const SrSampleRing& { return list.SlotData(list.GetRowSlot(row)).Samples(); };
    ASSERT_TRUE(waitFor([&] { return samples(0).size() >= 4; }, 10000));
    // Polling ends before the checks, which then read data that stands still.
    stopPolling();

    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        const SrSampleRing& s = samples(row);
        // The wait above looked at row 0 alone, so the others are allowed to be one sample behind.
        // Three samples also make the index size() - 2 below valid.
        ASSERT_GE(s.size(), 3);
        int noData34 = 0;
        for (const SrAlertRecord& a : list.SlotAlerts(list.GetRowSlot(row)).alerts())
            noData34 += a.code == EventNoDataBeforeUpdate;
        if (row == 7) {
            EXPECT_EQ(s.last().flags, 0);
            // The gap lasts over several samples, but the alert is recorded when it begins and not
            // again for each second of it.
            EXPECT_EQ(noData34, 1) << "once per gap";
        } else {
            EXPECT_EQ(s[s.size() - 2].flags, SrData);
            EXPECT_GE(s.last().avgC, 40);
            EXPECT_NE(s.last().qlMin, 0xFFFF);
        }
    }
}

// Both RF chart panes: capture in the live pane with three sub charts and a
// mark; two of its channels saved and opened in the file viewer.
class PaneServices final : public StandaloneRecorderFrame {
public:
    bool IsOnline() const override { return true; }
    platform::Handle ChartViewHandle(int mode) const override
    {
        // The panes are entered only after both frames are built, so a request during construction
        // must find an answer: no handle here, the base frame's handle below.
        return panes[mode ? 1 : 0] ? panes[mode ? 1 : 0]->view()->handle() : platform::kNoHandle;
    }
    platform::Handle ChartFrameHandle(int mode) const override
    {
        return panes[mode ? 1 : 0] ? panes[mode ? 1 : 0]->handle() : StandaloneRecorderFrame::ChartFrameHandle(mode);
    }
    // Index 0 is the file pane and 1 the live pane; the frames belong to the test.
    CStatusRecoderFrame* panes[2] = {};
};

TEST_F(EmulatedCapture, BothPanesWithSubChartsAMarkAndSavedFiles)
{
    // Declared before the panes, which refer to it, and so destroyed after them.
    PaneServices services;
    CStatusRecoderFrame live(dm, services, CStatusRecoderForm::LiveMode);
    CStatusRecoderFrame files(dm, services, CStatusRecoderForm::FileMode);
    services.panes[1] = &live;
    services.panes[0] = &files;
    for (CStatusRecoderFrame* pane : {&live, &files}) {
        pane->resize(1400, 1000);
        pane->show();
    }
    CStatusRecoderForm& main = *live.view()->mainChart();
    startFourReceivers(main);
    if (HasFatalFailure())
        return;

    live.OnCommand(CStatusRecoderFrame::IdCapture);
    ASSERT_TRUE(main.capture().captureRunning());
    CXListBox& list = *main.channelList();
    ASSERT_TRUE(waitFor([&] { return list.SlotData(list.GetRowSlot(0)).Samples().size() >= 4; }, 10000));
    // OnAddChart charts the row that is current, so the selection comes first. Three sub charts
    // and the main chart make the 4 expected below.
    for (int row : {2, 4, 6}) {
        list.setCurrentRow(row);
        main.sync().OnAddChart();
    }
    EXPECT_EQ(live.view()->chartCount(), 4);
    list.setCurrentRow(0);
    {
        // The script must be in place before OnMark, which waits in its modal dialog until it is
        // answered. The name is typed in before the dialog is accepted, and the block ends the
        // script after this one use.
        platform::ModalSeam::Script script([](QDialog& d) {
            if (auto* input = qobject_cast<CMarkNameInput*>(&d))
                input->edit()->setText(QStringLiteral("cue"));
            d.accept();
            return int(QDialog::Accepted);
        });
        main.marks().OnMark();
    }
    EXPECT_EQ(list.SlotMarks(list.GetRowSlot(0)).countOwn(), 1);
    // Two samples more than the first wait asked for, so that the recording runs on past the mark
    // before it is saved.
    ASSERT_TRUE(waitFor([&] { return list.SlotData(list.GetRowSlot(0)).Samples().size() >= 6; }, 10000));
    stopPolling();
    live.view()->LayoutCharts();
    saveScreenshot(live, QStringLiteral("pane_live"));

    // Two channels saved and opened in the file viewer, the second in a sub chart.
    CStatusRecoderForm& viewer = *files.view()->mainChart();
    // Row 0 carries the mark and row 2 is one of those shown in a sub chart. Each file is
    // appended, as the viewer's row count is asked anew: position 0, then 1.
    for (int row : {0, 2}) {
        const QString path = documents.filePath(QStringLiteral("row%1.srd2").arg(row));
        ASSERT_TRUE(WriteChartFile(list, path, list.GetRowSlot(row)));
        ASSERT_TRUE(ReadChartFile(viewer.capture(), *viewer.channelList(), path, QFileInfo(path).fileName(), true,
                                  viewer.channelList()->CountRows()));
    }
    // The second file is current while the sub chart is added; going back to row 0 then leaves the
    // first file in the main chart.
    viewer.channelList()->setCurrentRow(1);
    viewer.sync().OnAddChart();
    viewer.channelList()->setCurrentRow(0);
    EXPECT_EQ(files.view()->chartCount(), 2);
    // The mark has come through writing and reading the file.
    EXPECT_EQ(viewer.channelList()->SlotMarks(viewer.channelList()->GetRowSlot(0)).countOwn(), 1);
    files.view()->LayoutCharts();
    saveScreenshot(files, QStringLiteral("pane_files"));
    live.OnCommand(CStatusRecoderFrame::IdQuit);
}

} // namespace
