/*
 * Takes the database paths and region from the shell's globals, loads the plan tree, the presets
 * and the GP/CH display setting, and answers label and default-band questions out of the tree. The
 * tree lives in the data manager and is fetched afresh by each method that uses it. The tree and
 * the display setting are tied both ways: the tree asks the setting what is recommended, and the
 * setting works from the tree.
 */
#include "app/FrameChannelPlan.h"

#include "app/MainFrame.h"
#include "app/OptGpChDisplaySet.h"
#include "model/GpChDisplaySetting.h"
#include "app/ShellGlobals.h"
#include "chplan/RecommendedSummary.h"
#include "config/Config.h"
#include "model/ChannelPlanConnections.h"
#include "model/ChannelPlanTree.h"
#include "model/CpaPresetDatabase.h"
#include "model/DataManager.h"
#include "model/ModelTables.h"
#include "platform/ModalSeam.h"

#include <cstring>

namespace {

constexpr std::uint8_t kEncryptionOff = 1;
constexpr std::uint8_t kPowerSaveActive = 1;
constexpr std::uint8_t kAntDcOutputOn = 1;
constexpr std::uint8_t kAntDcOutputNone = 255; // a portable receiver has no antenna output
// The default band's index: the older receivers of region 1 start on band 4.
constexpr int kOlderRegionOneBandIndex = 4;

} // namespace

FrameChannelPlan::FrameChannelPlan(CMainFrame& frame, const ModelHost& host) : m_frame(frame)
{
    // The globals must be filled before the frame makes this object. Any non-zero flag counts as
    // custom.
    ChannelPlanDbSettings db;
    db.programFolder = frame.folders().programFolder();
    db.chpDbPath = g_chpDbPath;
    db.cpaDbPath = g_cpaDbPath;
    db.tvChannelDbPath = g_cpaTvChannelDbPath;
    db.chpDbIsCustom = g_chpDbIsCustom != 0;
    db.cpaDbIsCustom = g_cpaDbIsCustom != 0;
    db.tvChannelDbIsCustom = g_cpaTvChannelDbIsCustom != 0;
    db.location = g_location;
    m_connections = std::make_unique<ChannelPlanConnections>(db, host);
    m_presets = std::make_unique<CpaPresetDatabase>(host);
}

FrameChannelPlan::~FrameChannelPlan() = default;

void FrameChannelPlan::Load()
{
    ChannelPlanTree& plan = m_frame.devices().GetDataManager()->ChannelPlan();
    // The tree comes first: the presets are loaded against it and the display setting is built on
    // it.
    plan.LoadChannelPlan(*m_connections);
    m_presets->Load(plan, m_frame.folders().programFolder(), g_cpaDbPath);
    createGpChDisplaySet();
}

void FrameChannelPlan::DetectCustomPlan()
{
    // Starts false so that the global becomes 0 if the detection leaves it alone.
    bool customPlanActive = false;
    m_connections->DetectCustomPlan(customPlanActive);
    g_customPlanActive = customPlanActive ? 1 : 0;
}

void FrameChannelPlan::DestroyGpChDisplaySet()
{
    // The dialog was made on the setting, so it goes first. While the data manager exists,
    // GetGpChDisplaySet makes both again.
    m_gpChDisplayDialog.reset();
    m_gpChDisplaySet.reset();
}

void FrameChannelPlan::createGpChDisplaySet()
{
    ChannelPlanTree& plan = m_frame.devices().GetDataManager()->ChannelPlan();
    m_gpChDisplaySet = std::make_unique<GpChDisplaySetting>();
    m_gpChDisplaySet->setChannelPlan(&plan);
    m_gpChDisplaySet->LoadTargetBands(m_frame.folders().programFolder(), g_cpaTargetDbPath, g_location);
    m_gpChDisplaySet->RebuildRecommendedSets();
    plan.SetRecommendation(m_gpChDisplaySet.get());
    m_gpChDisplayDialog = std::make_unique<COptGpChDisplaySet>(*m_gpChDisplaySet, &m_frame);
    m_gpChDisplayDialog->setSummaryOpener([this](QWidget* parent) {
        CRecommendedSummary summary(m_presets.get(), m_gpChDisplaySet->recommendedList(), parent);
        platform::ModalSeam::exec(summary);
    });
}

GpChDisplaySetting* FrameChannelPlan::GetGpChDisplaySet()
{
    // Without the data manager there is no tree to build on, so a missing setting stays null.
    if (!m_gpChDisplaySet && m_frame.devices().GetDataManager())
        createGpChDisplaySet();
    return m_gpChDisplaySet.get();
}

COptGpChDisplaySet* FrameChannelPlan::GpChDisplayDialog()
{
    return GetGpChDisplaySet() ? m_gpChDisplayDialog.get() : nullptr;
}

void FrameChannelPlan::CloseChannelPlanConnection()
{
    m_connections->CloseChannelPlanConnection();
}

// The node is found by region and band index, but the recommended set is asked by band code. Group
// "G1", channel name "05", chNameDispType 0 and frequency 606.5 give "G1/05~606.500MHz", or
// "(G1/05)~(606.500MHz)" when not recommended.
QString FrameChannelPlan::FormatGpChLabel(int destinationCode, int bandCode, int group, int channel)
{
    ChannelPlanTree& plan = m_frame.devices().GetDataManager()->ChannelPlan();
    const int region = plan.FindRegionIndex(destinationCode);
    const int bandIndex = plan.FindBandIndex(region, bandCode);
    const ChannelPlanChannel& node = plan.GetChannelNode(bandIndex, region, group, channel);
    if (node.channelIndex < 0)
        return QString();
    const bool named = node.chNameDispType != 0;
    const QString header = named ? g_channelNameHeader : QString();
    const QString delimiter = named ? g_channelNameDelimiter : QString();
    const QString name = node.groupName + QLatin1Char('/') + header + node.channelName + delimiter;
    const QString frequency = QString::asprintf("%.3f", double(node.frequency));
    if (plan.Recommended().Channel(bandCode, group, channel))
        return name + QLatin1Char('~') + frequency + QStringLiteral("MHz");
    return QLatin1Char('(') + name + QStringLiteral(")~(") + frequency + QStringLiteral("MHz)");
}

void FrameChannelPlan::ResetReceiverBand(std::uint32_t address)
{
    CDataManager& data = *m_frame.devices().GetDataManager();
    // Both channels must be found as well as the receiver; otherwise nothing is reset, not even
    // one channel.
    ReceiverRecord* rx = data.Devices().FindReceiver(address);
    ChannelRecord* ch1 = rx ? data.Devices().FindChannel(rx->channelIds[0]) : nullptr;
    ChannelRecord* ch2 = rx ? data.Devices().FindChannel(rx->channelIds[1]) : nullptr;
    if (ch1 && ch2)
        ResetReceiverBand(*rx, *ch1, *ch2);
}

// The model gives the destination code, that gives the band, and the two together give the band
// block and the default group and channel.
void FrameChannelPlan::ResetReceiverBand(ReceiverRecord& receiver, ChannelRecord& ch1, ChannelRecord& ch2)
{
    ChannelPlanTree& plan = m_frame.devices().GetDataManager()->ChannelPlan();
    const std::uint8_t model = receiver.modelCode;
    const int code = plan.GetDestinationCodeForReceiverType(GetReceiverTypeOfModel(model));
    // Index 4 needs both a hasUnitBand model and region 1; every other combination takes index 0.
    const int bandIndex = hasUnitBand(model) && g_location == 1 ? kOlderRegionOneBandIndex : 0;
    const std::uint8_t band = std::uint8_t(plan.GetBandCodeFiltered(code, bandIndex, 0));
    const std::uint8_t bandBlock = std::uint8_t(plan.GetBandBlockCodeOfBand(code, band));
    int group = 0;
    int channel = 0;
    plan.GetDefaultGroupChannel(code, band, group, channel);

    receiver.destinationCode = std::uint8_t(code);
    receiver.receiverBlock.band = band;
    receiver.receiverBlock.antDcOutput = model == kModelDezH07CK ? kAntDcOutputNone : kAntDcOutputOn;
    // hasUnitBand models keep the band block and, below, the channel status band they had;
    // currentBand and the transmitter's band are set for both kinds.
    if (!hasUnitBand(model))
        receiver.receiverBlock.bandBlock = bandBlock;
    for (ChannelRecord* ch : {&ch1, &ch2}) {
        ch->currentBand = band;
        ch->transmitterType.band = band;
        if (!hasUnitBand(model))
            ch->channelStatus.band = band;
        TransmitterSettingsBlock& t = ch->transmitterSettings;
        // Clears the high four bits and keeps the low ones: 0x35 becomes 0x05.
        t.phantomSwitch &= 0x0F;
        ch->channelStatus.group = std::uint8_t(group);
        ch->channelStatus.channelNumber = std::uint16_t(channel);
        ch->channelStatus.encryptionMode = kEncryptionOff;
        t.powerSave = kPowerSaveActive;
        // The low four bits stay and the high ones become 1: 0x27 becomes 0x17.
        t.inputLevel = std::uint8_t((t.inputLevel & 0x0F) | 0x10);
        t.att = 0;
        t.lcf = 0;
        // A power with any of its top four bits set is kept: 0x1002 stays, 0x0002 gets the
        // default.
        if ((t.rfPower & 0xF000) == 0)
            SetDefaultRfPower(*ch, g_location);
        std::memset(ch->channelStatus.encryptionPassword, ' ', sizeof ch->channelStatus.encryptionPassword);
    }
}
