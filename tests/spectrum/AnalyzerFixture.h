/*
 * Gives the analyzer tests an open pane that works on adviser tables and emulated receivers.
 * SetUp() prepares the tables and the answers to dialogs, openForm() builds the pane and connects
 * received spectrum packets to it, and TearDown() takes this apart in reverse. Receivers are added
 * before openForm(), which sets the destination code only on those already known. A scan test then
 * uses chooseBand12() to assign a receiver before pressing start().
 */
#pragma once
// The analyzer pane over the adviser fixture's tables and emulated receivers:
// message boxes and the start question answered Yes and recorded.
#include "ScanFixture.h"
#include "chplan/AdviserFixture.h"
#include "chplan/SpectrumReply.h"
#include "model/CpaConfig.h"
#include "spectrum/SAScanParameter.h"
#include "spectrum/SpectrumAnalyzerForm.h"
#include "spectrum/SpectrumAnalyzerStartMsg.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <functional>

namespace analyzertest {

using adviserfixture::planRow;
using scantest::ipv4;
using scantest::net;
using scantest::waitFor;

// Loopback addresses, so the emulated receivers can have different addresses on one machine.
constexpr std::uint32_t kA = ipv4(127, 0, 0, 2);
constexpr std::uint32_t kB = ipv4(127, 0, 0, 3);
constexpr std::uint32_t kC = ipv4(127, 0, 0, 4);
constexpr quint8 kScanGroup = 2;

// Band 12 group 2: 24 channels on the 25 kHz raster from 606.400 MHz.
inline std::vector<chpfixture::PlanRow> plan()
{
    // The default plan stays and the 24 channels are added to it, the last at 606.400 + 23 x 0.025
    // = 606.975 MHz.
    std::vector<chpfixture::PlanRow> rows = adviserfixture::Adviser::defaultPlan();
    for (int i = 0; i < 24; ++i)
        rows.push_back(planRow(12, 1, kScanGroup, i, 606.400 + 0.025 * i));
    return rows;
}

class AnalyzerForm : public scantest::ScanTest {
protected:
    // Declared before form and therefore destroyed after it, because the form's context points to
    // the presets and the tree in here.
    adviserfixture::Adviser adviser{40, plan()};
    std::unique_ptr<CSpectrumAnalyzerForm> form;
    std::vector<QString> boxes;
    int recommendedRebuilds = 0;

    void SetUp() override
    {
        ScanTest::SetUp();
        g_location = 1;
        // Message boxes and the start question are answered Yes and recorded.
        script.emplace([this](QDialog& d) {
            // The text is recorded before the answer is given. Only the start question needs a
            // click on its own button; for other dialogs the cast gives null and the return value
            // is the answer.
            boxes.push_back(d.property("dezText").toString());
            if (auto* question = qobject_cast<CSpectrumAnalyzerStartMsg*>(&d))
                question->yesButton()->click();
            return 1;
        });
        // Band 12, the bound group and the indexes 0 to 23 match the channels that plan() adds.
        adviser.db.exec(QStringLiteral("p.mdb"),
                        QStringLiteral("INSERT INTO SCAN_PARAMETER VALUES (1, 0, 1, 1, 12, 0, ?, 125, 0, 23, 'B', "
                                       "'G')"),
                        {int(kScanGroup)});
    }
    void TearDown() override
    {
        // The sink calls into form, so it is removed first; a packet arriving after form.reset()
        // would otherwise use a null pointer.
        frame->host.spectrumSink = nullptr;
        form.reset();
        // The configuration is global and would carry over into the next test.
        ResetCpaConfiguration(1);
        ScanTest::TearDown();
    }

    void openForm()
    {
        for (int i = 0; i < g_receiverCount; ++i)
            frame->data.Devices().FindReceiver(g_receiverIps[i])->destinationCode = 1;
        SpectrumAnalyzerContext c;
        c.frame = frame.get();
        c.presets = &adviser.presets;
        c.tree = &adviser.tree;
        c.settings = adviser.settings();
        c.spectrumPoints = [this](std::span<const std::uint8_t> packet, std::uint32_t address, std::uint8_t band,
                                  std::uint8_t group, int requested, int interval) {
            std::vector<ScanTracePoint> out;
            // A packet that cannot be decoded, or one without a start channel, gives an empty list
            // and no points.
            const auto decoded = DecodeSpectrumReply(packet);
            if (!decoded || decoded->startChannel >= kSpectrumNoStartChannel)
                return out;
            const SpectrumPointSource source = PlanSpectrumPoints(adviser.tree, frame->data);
            // The source is made anew for each packet from the current device data and must be set
            // to the sender before the points are computed.
            source.forReceiver(address);
            for (const SpectrumPoint& p : SpectrumReplyPoints(*decoded, {band, group, requested}, interval, source))
                out.push_back({p.kHz, p.level});
            return out;
        };
        c.recommendedChanged = [this] { ++recommendedRebuilds; };
        form = std::make_unique<CSpectrumAnalyzerForm>(std::move(c));
        form->resize(CSpectrumAnalyzerForm::kMinWidth, CSpectrumAnalyzerForm::kMinHeight);
        // Shown, as a user has the pane: a closed one refreshes nothing.
        form->show();
        // A single run at 125 kHz without peak hold keeps scans short; tests that need other
        // conditions change them after openForm().
        SpectrumScanConditions& s = form->parameters().conditions;
        s.specifiedCount = 1;
        s.repeatCount = 1;
        s.intervalKHz = 125;
        s.peakHold = 0;
        // The sink reads the form member at each call, so after a second openForm() packets go to
        // the new form.
        frame->host.spectrumSink = [this](std::span<const std::uint8_t> packet, std::uint32_t address) {
            form->OnSpectrumData(packet, address);
        };
    }
    QPushButton* start() { return form->findChild<QPushButton*>(QStringLiteral("1806")); }

    // Receiver kA, online, scans `rf` at the frequencies of its channel plan.
    void scanningReceiver(const std::shared_ptr<devsim::RfEnvironment>& rf)
    {
        const SpectrumPointSource source = PlanSpectrumPoints(adviser.tree, frame->data);
        // The source is captured by value because the emulated receiver calls this after the
        // function has returned.
        rf->pointKHz = [source](std::uint8_t band, std::uint8_t group, int index) -> std::uint32_t {
            source.forReceiver(net(kA));
            const double mhz = source.channelMHz(band, group, index);
            // A channel missing from the plan falls back to steps of 125 kHz from the group's
            // start, so index 4 lies 500 kHz above it. A planned one uses its own frequency, such
            // as 606500 kHz for index 4 of the scan group.
            return mhz > 0 ? std::uint32_t(MhzToKhz(mhz))
                           : source.groupStartKHz(band, group) + std::uint32_t(index) * 125;
        };
        receiver(kA, kModelDezM08CK, 300).rf = rf;
        online();
    }
    // In the scan-parameter dialog, band 12 goes to the receiver and every
    // other band to none; `choose` sets more before the dialog closes.
    void chooseBand12(const std::function<void(CSAScanParameter&)>& choose = {})
    {
        form->OnScanParameter();
        CSAScanParameter& dialog = form->scanParameterDialog();
        for (int row = 0; row < dialog.list().rowCount(); ++row) {
            QComboBox* box = dialog.receiverBox(row);
            // Item 1 is the first receiver and item 0 leaves the band out, so at least one
            // receiver must be known when this runs.
            const int item = dialog.list().item(row, 0)->data(Qt::UserRole).toInt() == 12 ? 1 : 0;
            ASSERT_TRUE(box);
            box->setCurrentIndex(item);
            emit box->activated(item);
        }
        if (choose)
            choose(dialog);
        // The dialog is closed before waiting, and the wait ends once the start button is enabled,
        // so the caller can press it at once.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return start()->isEnabled(); }, 2000));
    }
};

} // namespace analyzertest
