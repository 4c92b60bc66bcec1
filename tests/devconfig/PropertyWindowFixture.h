/*
 * Puts a real property window on the test's own device records and shows both what it sends to the
 * devices and what it tells its surroundings. open() builds the dialog from context(), which hands
 * over the frame, the shell and the handles of the three recorders, then aims it at a host and
 * shows it. control() and choose() work its children by number, while count() and waitFrames()
 * look at the emulator's side. open() reads recordingPanes and definitions, so a test sets them
 * first; answer is read when a question appears.
 */
#pragma once
// The receiver property window over emulated devices: a recording shell,
// recording windows for the status viewer, property list and recorder, and
// message boxes answered by the test.
#include "devices/SequenceFixture.h"

#include "controls/MessageBox.h"
#include "devconfig/ChannelPane.h"
#include "devconfig/PropertyWindowContext.h"
#include "devconfig/QKVProPertyDlg.h"
#include "link/LinkFixture.h"
#include "link/MMSocket.h"
#include "model/DeviceDefinitions.h"
#include "platform/AnsiText.h"

#include <QApplication>
#include <QComboBox>
#include <QStringList>
#include <QTest>

// A channel page that records what the window tells it.
class ChannelPanePlaceholder final : public QWidget, public ChannelPane {
public:
    explicit ChannelPanePlaceholder(QWidget* parent) : QWidget(parent) {}
    QWidget* widget() override { return this; }
    // Calls are kept as text in call order, so tests match them with contains() or filter(). The
    // address stays as passed, in the form net(host) gives.
    void SetReceiver(std::uint32_t address) override { calls << QStringLiteral("SetReceiver %1").arg(address); }
    void SetChannelId(std::int32_t id) override { calls << QStringLiteral("SetChannelId %1").arg(id); }
    void SetInitialTransmitterName(const QString& name) override { calls << QStringLiteral("Name ") + name; }
    void Refresh() override { calls << QStringLiteral("Refresh"); }
    void SetLockState(int locked) override { calls << QStringLiteral("Lock %1").arg(locked); }
    void RebuildLists() override { calls << QStringLiteral("RebuildLists"); }
    void FillBandCombo(int destination, int block) override
    {
        calls << QStringLiteral("FillBandCombo %1 %2").arg(destination).arg(block);
    }
    void ShowGpChLabels(int destination) override { calls << QStringLiteral("ShowGpChLabels %1").arg(destination); }
    void ReloadTransmitterSection() override { calls << QStringLiteral("ReloadTransmitterSection"); }
    QStringList calls;
};

namespace pwtest {

using namespace seqtest;
using linktest::pumpFor;

struct RecordingShell : PropertyWindowShell {
    bool lockOn = false;
    bool answer = false;
    int asked = 0;
    QStringList labels;
    // Group 4, channel 7 ends in "G4-7~477.000", since 470 + 7 = 477. The slot switch test finds
    // the part before the tilde in gpChText() and the rest in frequencyText().
    QString FormatGpChLabel(int, int band, int group, int channel) override
    {
        return QStringLiteral("B%1 G%2-%3~%4.000").arg(band).arg(group).arg(channel).arg(470 + channel);
    }
    bool IsSettingLockOn() const override { return lockOn; }
    bool RunSettingLockAccess(QWidget*) override
    {
        ++asked;
        return answer;
    }
    void SetReceiverLabel(std::uint32_t, const QString& t) override { labels << QStringLiteral("rx ") + t; }
    void SetBaseUnitLabel(std::uint32_t, const QString& t) override { labels << QStringLiteral("zq ") + t; }
    void SetChannelLabel(std::int32_t, const QString& t) override { labels << QStringLiteral("ch ") + t; }
    bool IsReceiverScanning(std::uint32_t) const override { return false; }
    bool IsSpectrumAnalyzerVisible() const override { return false; }
    bool RowQualityHistory(std::int32_t, std::deque<int>&, int&) const override { return false; }
};

class PropertyWindowTest : public SequenceTest {
protected:
    RecordingShell shell;
    linktest::Recorder statusViewer, propertyList, recorder;
    // Declared after the shell and the recorders, so it is destroyed before the objects context()
    // points it at.
    std::unique_ptr<CQKVProPertyDlg> dlg;
    int answer = 2; // to questions: 1 Yes, 2 No
    bool recordingPanes = true; // channel pages that record what the window tells them
    DeviceDefinitions* definitions = nullptr;

    void SetUp() override
    {
        SequenceTest::SetUp();
        // The icon property separates a question from a plain notice, which is closed with 1.
        // Capturing this means a test can still change answer after opening the window.
        script.emplace([this](QDialog& d) { return d.property("dezIcon").toInt() == MsgIconQuestion ? answer : 1; });
    }
    void TearDown() override
    {
        // The window holds the frame pointer, so it goes before the base class takes its fixtures
        // down.
        dlg.reset();
        SequenceTest::TearDown();
    }
    PropertyWindowContext context()
    {
        PropertyWindowContext c;
        c.frame = frame.get();
        c.shell = &shell;
        c.statusViewer = statusViewer.handle();
        c.propertyList = propertyList.handle();
        c.recorderForm = recorder.handle();
        c.definitions = definitions;
        return c;
    }
    CQKVProPertyDlg& open(std::uint32_t host, int page = 0)
    {
        // On a second open() the new window is constructed while the old one still exists; the
        // assignment then destroys the old one.
        dlg = std::make_unique<CQKVProPertyDlg>(context());
        if (recordingPanes)
            dlg->makeChannelPane = [](QWidget* p, int) { return new ChannelPanePlaceholder(p); };
        // The emulator takes hosts as ipv4() gives them; records, sockets and the window take
        // net(host).
        dlg->SetTargetDevice(net(host));
        dlg->SetTitle({});
        // Looks up the window's own receiver, not host: opened on a base unit, the window shows a
        // slot's receiver. With empty slots there is no record and no channel ids are set.
        if (const ReceiverRecord* rx = frame->data.Devices().FindReceiver(dlg->receiverAddress()))
            dlg->SetChannelIds(rx->channelIds[0], rx->channelIds[1]);
        dlg->SetInitialPage(page);
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
        QCoreApplication::processEvents();
        return *dlg;
    }
    template <class T = QWidget>
    T* control(int id)
    {
        return dlg->findChild<T*>(QString::number(id));
    }
    void choose(int id, int index)
    {
        auto* combo = control<QComboBox>(id);
        ASSERT_TRUE(combo) << id;
        // setCurrentIndex() does not emit activated, which Qt keeps for a user's choice, so it is
        // emitted by hand. It also goes out when the index is unchanged.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    devsim::ReceiverModel& receiverAt(std::uint32_t host) { return *static_cast<devsim::ReceiverModel*>(emu.find(host)); }
    ReceiverRecord& rx(std::uint32_t host) { return *frame->data.Devices().FindReceiver(net(host)); }
    // Requests with `command` the emulated device received.
    int count(std::uint32_t host, std::uint8_t command) { return int(emu.frames(host, command).size()); }
    // Waits until the device got `n` frames of `command`.
    bool waitFrames(std::uint32_t host, std::uint8_t command, int n)
    {
        // Satisfied by n or more frames, so a test that wants exactly n counts again after a
        // pause.
        return waitFor([&] { return count(host, command) >= n; }, 3000);
    }
};

} // namespace pwtest
