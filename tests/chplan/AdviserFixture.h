/*
 * Gives adviser tests a loaded channel plan, either from the shipped files for one region or from
 * a small database built on the spot. The built one is a chain: the plan tree is loaded from the
 * database, the presets from the tree, the parameter tables from both, and the model works on top
 * of these. Each link uses the ones before it, so the order of construction matters. Both kinds
 * set the global g_location before loading and put it back at the end.
 */
#pragma once
// A small region for the adviser: destination 1 with band 11 (470-600 MHz,
// start guard 25) and band 12 (600-714 MHz, end guard 125), TV channels of
// 6 MHz from 470 (the second one not selectable), scan intervals 25 and 125,
// and preset groups of both bands.
#include "chplan/ChannelPlanAdviserModel.h"
#include "common/RecordingModelHost.h"
#include "config/Config.h"
#include "model/ChannelPlanTree.h"
#include "model/ChpDbFixture.h"
#include "model/CpaParameterDatabase.h"
#include "model/CpaPresetDatabase.h"

#include <gtest/gtest.h>
#include <memory>

namespace adviserfixture {

// A test of each region (its parameter) of the shipped files: the program's
// region is that one while it runs, and its channel plan is loaded.
class ShippedRegionTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        g_location = GetParam();
        ASSERT_TRUE(chpfixture::loadShippedPlan(tree, host, GetParam()).isEmpty());
    }
    // Runs even when the assertion in SetUp fails, so the region does not leak into the next test.
    void TearDown() override { g_location = m_savedLocation; }

    // Declared before the tree, which is constructed with it and must also be destroyed first.
    RecordingModelHost host;
    ChannelPlanTree tree{host};

private:
    // Initialized when the test object is built, before SetUp overwrites the global.
    int m_savedLocation = g_location;
};

using chpfixture::FixtureDb;
using chpfixture::PlanRow;

inline PlanRow planRow(int bandCode, int bandIndex, int group, int channel, double mhz)
{
    // The group number is passed twice, so both group columns of a row hold the same value.
    return chpfixture::cpaRow(1, bandCode, bandIndex, group, group, channel, mhz, 0, "DO");
}

// The order of the members matters: they are destroyed in reverse, so the model goes before the
// parameters, presets and tree it was built on.
struct Adviser {
    FixtureDb db;
    ChannelPlanTree tree;
    CpaPresetDatabase presets;
    std::unique_ptr<CpaParameterDatabase> params;
    std::unique_ptr<ChannelPlanAdviserModel> model;
    // Takes the old region before the constructor body sets it to 1.
    int savedLocation = g_location;

    static std::vector<PlanRow> defaultPlan()
    {
        return {planRow(11, 0, 1, 0, 470.100), planRow(11, 0, 1, 1, 480.000), planRow(11, 0, 2, 0, 512.050),
                planRow(12, 1, 1, 0, 650.000), planRow(12, 1, 1, 1, 651.000)};
    }

    // With the default 40 rows the last TV channel starts at 470 + 6 * 39 = 704 and ends at 710,
    // still inside band 12, which ends at 714.
    explicit Adviser(int tvGuardRows = 40, const std::vector<PlanRow>& plan = defaultPlan())
    {
        g_location = 1;
        db.createChp(QStringLiteral("chp.mdb"), plan);
        // The same rows are written to both files, so each channel of the plan has a matching
        // preset.
        db.createChp(QStringLiteral("cpa.mdb"), plan, true);
        platform::DatabaseConnection c;
        c.open(db.path(QStringLiteral("chp.mdb")));
        tree.LoadChannelPlan(c);
        presets.Load(tree, db.folder(), QStringLiteral("/cpa.mdb"));

        const QString p = QStringLiteral("p.mdb");
        db.exec(p, chpfixture::kCreateTargetBand);
        db.exec(p, chpfixture::kCreateTvChannel);
        db.exec(p, QStringLiteral("CREATE TABLE SCAN_PARAMETER (LOCATION_CODE INTEGER, RECEIVER_TYPE INTEGER, "
                                  "SIMUKE_CODE INTEGER, BAND_BLOCK_CODE INTEGER, BAND_CODE INTEGER, SCAN_INDEX "
                                  "INTEGER, GROUP_INDEX INTEGER, INTERVAL INTEGER, START_CH INTEGER, END_CH INTEGER, "
                                  "BAND_NAME TEXT, GROUP_NAME TEXT)"));
        db.exec(p, QStringLiteral("INSERT INTO TARGET_BAND VALUES (1,1,11,0,'A (470-600MHz)',470,25,600,0)"));
        db.exec(p, QStringLiteral("INSERT INTO TARGET_BAND VALUES (1,1,12,1,'B (600-714MHz)',600,0,714,125)"));
        for (int i = 0; i < tvGuardRows; ++i) {
            // For i = 1 this gives 476 to 482 MHz, the one row whose selectable column is 0.
            const int start = 470 + 6 * i;
            db.exec(p,
                    QStringLiteral("INSERT INTO TV_CHANNEL VALUES (?, 'TV', ?, ?, 6, ?, 1, 1, 11, 1, ?, 25, 0, 0, 1, "
                                   "0, 0, 1)"),
                    {i, start, start + 6, i == 1 ? 0 : 1, start});
        }
        // The wider interval is inserted first, so the order of the rows is not the ascending
        // order of the intervals.
        for (int interval : {125, 25})
            db.exec(p, QStringLiteral("INSERT INTO SCAN_PARAMETER VALUES (1, 0, 1, 1, 11, 0, 1, ?, 0, 23, 'A', "
                                      "'G')"),
                    {interval});
        params = std::make_unique<CpaParameterDatabase>(&presets, &tree, settings());
        // The resets read the tables, so they come after all the inserts and before the model is
        // built.
        params->Reset(CpaParameterKind::TargetBand);
        params->Reset(CpaParameterKind::TvChannel);
        params->Reset(CpaParameterKind::ScanParameter);
        model = std::make_unique<ChannelPlanAdviserModel>(*params, &presets);
    }
    ~Adviser() { g_location = savedLocation; }

    CpaParameterDbSettings settings() const
    {
        const QString p = QStringLiteral("/p.mdb");
        // One database file holds all three tables, so its name is given three times.
        return {db.folder(), p, p, p, 1};
    }

    // A second wizard on the same tables (a fresh working configuration).
    std::unique_ptr<ChannelPlanAdviserModel> freshModel()
    {
        // The header belongs to the shared parameters, not to the model. Without this reset a new
        // model would start with the flags and choices entered through an earlier one.
        params->header = CpaFileHeader();
        InitCpaFileHeader(params->header, 1);
        return std::make_unique<ChannelPlanAdviserModel>(*params, &presets);
    }

    const CpaFormatRow* preset(int band, int group, int channel)
    {
        return presets.GetChannelValue(band, 1, group, group, channel);
    }

    // Every band and TV channel 0 ticked, an other device and a peak, and a
    // loaded plan of three channels with a user list.
    void enterEverything(ChannelPlanAdviserModel& m)
    {
        CpaFileHeader& h = m.header();
        h.bandsFlag = h.tvFlag = h.otherDeviceFlag = h.scanFlag = h.stabilityFlag = h.channelsFlag = 1;
        // One tick per band, set before the collecting call that turns ticks into selected bands.
        // The TV ticks below follow the same order.
        m.pages.bandTicks.assign(params->targetBands.size(), true);
        m.CollectSelectedBands();
        m.pages.tvTicks.assign(static_cast<size_t>(params->tvChannelCount), false);
        // Channels 0 and 5 are 470 to 476 and 500 to 506 MHz. At least six TV rows are needed, or
        // the second index runs past the end.
        m.pages.tvTicks[0] = m.pages.tvTicks[5] = true;
        m.CollectSelectedTvChannels();
        // Frequencies are in kHz here, so 520000 lies in band 11 and 600025 just above the start
        // of band 12.
        m.availability.AddOtherDevice(520000);
        m.availability.AddOtherDevice(600025);
        m.availability.AddScanPeak(530125, 40);
        m.availability.AddScanPeak(700000, 10);
        ScanReceiverChoice choice;
        choice.setU8(0, 11);
        choice.setU32(1, 0x0200007f);
        m.pages.receiverChoices = {choice};
        // The guard value must be on the page before the conditions are applied, as that call
        // works from it.
        m.pages.tvGuard = 500;
        m.ApplyStabilityConditions();
        m.pages.groupType = 2;
        // Each preset is dereferenced unchecked, so the plan must contain these three rows, as the
        // default one does: 480.000, 650.000 and 512.050 MHz.
        m.channelRecords = {CpaChannelRecord::of(*preset(11, 1, 1), 1).record(),
                            CpaChannelRecord::of(*preset(12, 1, 0), 1).record(),
                            CpaChannelRecord::of(*preset(11, 2, 0), 1).record()};
        // The index is built from the records just assigned, so it has to be rebuilt whenever they
        // change.
        m.BuildLoadedChannelIndex();
        m.ApplyGroupType();
        m.nameBlock1 = CpaNameBlockFromString(QStringLiteral("Stage"));
        m.nameBlock2 = CpaNameBlockFromString(QStringLiteral("list.chplan"));
        // 512050 kHz is 512.050 MHz, the same frequency as the third loaded channel.
        m.userFrequencies = {CpaFrequencyRecord{512050}.record()};
    }
};

} // namespace adviserfixture
