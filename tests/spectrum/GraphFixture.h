/*
 * Builds the data the graph tests draw, so that they need no analyzer window. Region's constructor
 * has a fixed order: database rows are changed, the adviser and the analyzer load, the channel
 * rows and the pointers to them are laid out, and then the fill steps write their marks over the
 * loaded tables. Both stores take their marks from the same constants and key them by the same 25
 * kHz column. OwnerStub answers for the window, and a test changes its fields between draws. A
 * Region starts without receivers; the tests add them, and their group and channel numbers refer
 * to the plan loaded last.
 */
#pragma once
// A region for the frequency graphs: the adviser's tables (TV channels of
// 6 MHz from 470 MHz laid side by side from axis position 0, the second not
// selectable), TV channels 2 and 4 in use, three other devices, peaks of
// levels 1, 40 and 60, available and unavailable channels, and a channel
// plan of 82 channels 0.9 MHz apart from 471 MHz (band 11, group 3) for the
// receivers' ticks.
#include "chplan/AdviserFixture.h"
#include "common/RecordingModelHost.h"
#include "common/Screenshot.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "spectrum/SpectrumGraphOwner.h"
#include "spectrum/SpectrumParameterDatabase.h"

#include <QImage>
#include <QtEndian>
#include <cstring>
#include <memory>

namespace graphfixture {

using adviserfixture::Adviser;

// Channel i of this group lies at 471000 + 900 * i kHz: channel 40 at 507000 and the last one, 81,
// at 543900.
constexpr int kPlanGroup = 3;
constexpr int kFirstPlanKHz = 471000;
constexpr int kPlanStepKHz = 900;
// Positions count from 0 in steps of 6 MHz, so 2 and 4 cover 482 to 488 MHz and 494 to 500 MHz.
constexpr std::array<int, 2> kTvInUse{2, 4};
constexpr std::array<quint32, 3> kOtherDevices{491000, 503500, 520000};
constexpr quint32 kHighlightKHz = 515500;

// Grid column in steps of 25 kHz: 474500 gives 180. The subtraction is unsigned, so kHz must be at
// least 470000; 2108375 kHz gives 65535, the last column that fits 16 bits.
inline quint16 columnOf(quint32 kHz) { return static_cast<quint16>((kHz - 470000) / 25); }
// Works on whole MHz, so 497125 becomes 497 and then 27 / 6 = position 4. A boundary belongs to
// the upper channel: 506000 gives 6.
inline int tvOf(quint32 kHz) { return static_cast<int>((kHz / 1000 - 470) / 6); }

// The first index per TV position of a channel list ordered by frequency.
inline std::vector<qint32> firstIndexes(const std::vector<const CpaFormatRow*>& list, int tvCount)
{
    // One slot more than there are TV channels; -1 marks a position without a channel.
    std::vector<qint32> first(static_cast<size_t>(tvCount) + 1, -1);
    for (size_t i = 0; i < list.size(); ++i) {
        const int tv = tvOf(static_cast<quint32>(list[i]->frequencyKHz));
        // Only the first hit per position is kept, which is the lowest frequency because the list
        // is ordered. For the available rows, slots 0, 2, 4, 7 and 10 get the indexes 0 to 4, and
        // the other slots keep -1.
        if (tv >= 0 && tv <= tvCount && first[static_cast<size_t>(tv)] < 0)
            first[static_cast<size_t>(tv)] = static_cast<qint32>(i);
    }
    return first;
}

inline CpaFormatRow channelRow(qint32 kHz)
{
    CpaFormatRow r;
    // The same frequency is held twice, as whole kHz and as MHz, and the two have to agree.
    r.frequencyKHz = kHz;
    r.frequency = float(kHz) / 1000.0f;
    return r;
}

// The analyzer window as the spectrum graph sees it.
struct OwnerStub : SpectrumGraphOwner {
    int extraWidth = 0;
    // "new spectrum" is the text of the live trace, so by default Data1 is live and Data2 is
    // switched off.
    QString data1 = QStringLiteral("new spectrum");
    QString data2 = QStringLiteral("Do not display");
    bool scanning = false;
    int scale = 0;
    CDataManager* dataManager = nullptr;

    int ExtraWidth() const override { return extraWidth; }
    QString Data1SourceText() const override { return data1; }
    QString Data2SourceText() const override { return data2; }
    bool IsScanning() const override { return scanning; }
    int ScalePosition() const override { return scale; }
    CDataManager* DataManager() const override { return dataManager; }
};

struct Region {
    Adviser adviser;
    RecordingModelHost host;
    // Bound to host, which therefore has to be declared above it: members are built in the order
    // of their declaration.
    CDataManager dm{host};
    SpectrumParameterDatabase analyzer;
    std::vector<CpaFormatRow> availableRows;
    std::vector<CpaFormatRow> unavailableRows;
    // These point into the two row vectors above, so the rows must not grow or move once the
    // pointers are taken.
    std::vector<const CpaFormatRow*> available;
    std::vector<const CpaFormatRow*> unavailable;
    std::int32_t nextChannelId = 0;

    Region()
    {
        const QString p = QStringLiteral("p.mdb");
        // Names follow the index, so TV_INDEX 0 is called "14". This has to run before the tables
        // are loaded below.
        adviser.db.exec(p, QStringLiteral("UPDATE TV_CHANNEL SET TV_CHANNEL_NAME = CAST(TV_INDEX + 14 AS TEXT)"));
        adviser.params = std::make_unique<CpaParameterDatabase>(&adviser.presets, &adviser.tree, adviser.settings());
        adviser.params->Reset(CpaParameterKind::TargetBand);
        adviser.params->Reset(CpaParameterKind::TvChannel);
        adviser.params->Reset(CpaParameterKind::ScanParameter);
        // The model is built on *adviser.params, so it is made only after the new parameter object
        // has loaded its tables.
        adviser.model = std::make_unique<ChannelPlanAdviserModel>(*adviser.params, &adviser.presets);
        analyzer.SetSources(&adviser.presets, &adviser.tree, nullptr, adviser.settings(), &host);
        analyzer.Load(0);
        analyzer.Load(1);
        analyzer.Load(3);

        for (qint32 kHz : {472000, 485000, 497125, 515500, 530000})
            availableRows.push_back(channelRow(kHz));
        for (qint32 kHz : {473000, 492000, 508000})
            unavailableRows.push_back(channelRow(kHz));
        // Taken in a second loop, after the last push_back, because a growing vector moves its
        // rows and would leave earlier pointers dangling.
        for (const CpaFormatRow& r : availableRows)
            available.push_back(&r);
        for (const CpaFormatRow& r : unavailableRows)
            unavailable.push_back(&r);

        fillAdviser();
        fillAnalyzer();
        loadReceiverPlan();
    }
    // The address table is reached through a free function and is not a member, so it has to be
    // emptied here or one test's receivers would reach the next.
    ~Region() { ClearDeviceAddresses(); }

    CpaParameterDatabase& params() { return *adviser.params; }
    ChannelPlanAdviserModel& model() { return *adviser.model; }

    void fillAdviser()
    {
        ChannelPlanAdviserModel& m = model();
        CpaFileHeader& h = m.header();
        h.tvFlag = h.otherDeviceFlag = h.scanFlag = h.channelsFlag = 1;
        h.tvGuardKhz = 250;
        h.otherDeviceGuardKhz = 500;
        h.spectrumGuardKhz = 125;
        h.detectThreshold = 20;
        // A flag of 0 marks the TV channel as in use; fillAnalyzer clears the same positions in
        // its own table.
        for (int k : kTvInUse)
            params().tvChannels[static_cast<size_t>(k)].flag = 0;
        for (quint32 kHz : kOtherDevices)
            m.availability.otherDevices[columnOf(kHz)] = kHz;
        // Each peak is stored under the column of its own frequency: 180, 1440 and 1600 for these
        // three.
        m.availability.peaks[columnOf(474500)] = CpaPeak{474500, 40};
        m.availability.peaks[columnOf(506000)] = CpaPeak{506000, 1};
        m.availability.peaks[columnOf(510000)] = CpaPeak{510000, 60};
        m.availableChannels = available;
        m.unavailableChannels = unavailable;
        // Built from the same list that was just handed over, because its values are indexes into
        // that list.
        m.availableFirstIndex = firstIndexes(available, params().tvChannelCount);
        m.unavailableFirstIndex = firstIndexes(unavailable, params().tvChannelCount);
    }

    void fillAnalyzer()
    {
        for (int k : kTvInUse)
            analyzer.tvChannels[static_cast<size_t>(k)].flag = 0;
        for (quint32 kHz : kOtherDevices)
            analyzer.otherDevices[columnOf(kHz)] = kHz;
        auto point = [](SpectrumTraceMap& map, quint32 kHz, quint8 level) {
            map.points[columnOf(kHz)] = ScanPoint{kHz, level};
        };
        point(*analyzer.data1Map, 474500, 40);
        point(*analyzer.data1Map, 506000, 1);
        // A sawtooth of 32 points with levels between 10 and 39. The first, at 520000 kHz, has
        // 2080 % 30 = 10 and so level 20.
        for (quint32 kHz = 520000; kHz < 528000; kHz += 250)
            point(*analyzer.data1Map, kHz, static_cast<quint8>(10 + (kHz / 250) % 30));
        // Forty points with levels between 5 and 49. They overlap the first trace from 524000 to
        // 527750 kHz, so the drawing order of the layers matters there.
        for (quint32 kHz = 524000; kHz < 534000; kHz += 250)
            point(*analyzer.data2Map, kHz, static_cast<quint8>(5 + (kHz / 250) % 45));
        analyzer.adviserChannels = available;
        analyzer.adviserChannelFirstIndex = firstIndexes(available, analyzer.tvCount);
    }

    void loadReceiverPlan()
    {
        // A single channel of group 2, away from the regular steps of group 3, for tests that need
        // a receiver on exactly 512.050 MHz.
        std::vector<chpfixture::PlanRow> plan{adviserfixture::planRow(11, 0, 2, 0, 512.050)};
        for (int i = 0; i < 82; ++i)
            plan.push_back(adviserfixture::planRow(11, 0, kPlanGroup, i, (kFirstPlanKHz + kPlanStepKHz * i) / 1000.0));
        adviser.db.createChp(QStringLiteral("receivers.mdb"), plan);
        platform::DatabaseConnection c;
        c.open(adviser.db.path(QStringLiteral("receivers.mdb")));
        dm.ChannelPlan().LoadChannelPlan(c);
    }

    // A receiver of band 11 whose CH1 and CH2 sit on the given GP/CH.
    ReceiverRecord* addReceiver(const char* name, int group1, int channel1, int group2, int channel2)
    {
        const auto n = static_cast<std::uint32_t>(dm.Devices().Receivers().size() + 2);
        ReceiverRecord* r = dm.RegisterReceiver(qToBigEndian(0x7F000000u | n), nextChannelId);
        if (!r)
            return nullptr;
        r->destinationCode = 1;
        r->modelCode = kModelDezM07C;
        r->receiverBlock.band = 11;
        // Cleared first, so that no bytes of an older name stay behind a shorter one. A name that
        // fills the whole field has no terminating zero.
        std::memset(r->receiverBlock.name, 0, sizeof r->receiverBlock.name);
        std::strncpy(r->receiverBlock.name, name, sizeof r->receiverBlock.name);
        const int groups[2] = {group1, group2};
        const int channels[2] = {channel1, channel2};
        for (int ch = 0; ch < 2; ++ch) {
            ChannelRecord* c = dm.Devices().FindChannel(r->channelIds[ch]);
            c->channelStatus.group = static_cast<quint8>(groups[ch]);
            c->channelStatus.channelNumber = static_cast<quint16>(channels[ch]);
            // 0 stands for a channel at rest; addAllReceivers sets 3 for one that scans.
            c->channelStatus.status2 = 0;
        }
        return r;
    }

    // 41 receivers on the 82 plan channels; receiver 3 scans.
    void addAllReceivers()
    {
        for (int i = 0; i < 41; ++i) {
            const QByteArray name = QByteArray("RX") + QByteArray::number(i + 1);
            // Receiver i takes channels 2i and 2i + 1, so 41 receivers use each of the 82 channels
            // once. The one with i = 3 is named RX4 and sits on channels 6 and 7.
            ReceiverRecord* r = addReceiver(name.constData(), kPlanGroup, 2 * i, kPlanGroup, 2 * i + 1);
            if (i == 3)
                for (int ch = 0; ch < 2; ++ch)
                    dm.Devices().FindChannel(r->channelIds[ch])->channelStatus.status2 = 3;
        }
    }
};

// Keeps a drawn picture to look at (only with DEZ_SCREENSHOT_DIR set).
inline void savePicture(const QImage* image, const char* name)
{
    if (image)
        saveScreenshot(*image, QString::fromLatin1(name));
}

} // namespace graphfixture
