// The frame's channel-plan services: GP/CH labels and a receiver's default band.
#include "app/MainFrame.h"

#include "app/OptGpChDisplaySet.h"
#include "config/Config.h"
#include "model/DataManager.h"
#include "model/ModelTables.h"

#include <cstring>

namespace {

// Off is stored as 1, so clearing the field to 0 would not write this value.
constexpr std::uint8_t kEncryptionOff = 1;
constexpr std::uint8_t kPowerSaveActive = 1;
constexpr std::uint8_t kAntDcOutputOn = 1;
constexpr std::uint8_t kAntDcOutputNone = 255; // a portable receiver has no antenna output
// The default band's index: the older receivers of region 1 start on band 4.
constexpr int kOlderRegionOneBandIndex = 4;

} // namespace

// Turns the codes into plan indices, looks up the channel's node and builds the text from it. With
// group "G1", channel "CH01", no header and 606.5, a recommended channel reads
// "G1/CH01~606.500MHz" and any other "(G1/CH01)~(606.500MHz)".
QString CMainFrame::FormatGpChLabel(int destinationCode, int bandCode, int group, int channel)
{
    ChannelPlanTree& plan = m_dataManager->ChannelPlan();
    const int region = plan.FindRegionIndex(destinationCode);
    const int bandIndex = plan.FindBandIndex(region, bandCode);
    const ChannelPlanChannel& node = plan.GetChannelNode(bandIndex, region, group, channel);
    // A negative index means there is no such channel, and the label is empty.
    if (node.channelIndex < 0)
        return QString();
    const bool named = node.chNameDispType != 0;
    const QString header = named ? g_channelNameHeader : QString();
    const QString delimiter = named ? g_channelNameDelimiter : QString();
    const QString name = node.groupName + QLatin1Char('/') + header + node.channelName + delimiter;
    const QString frequency = QString::asprintf("%.3f", double(node.frequency));
    COptGpChDisplaySet* display = GetGpChDisplaySet();
    // Without a display set the plain form is used for every channel.
    if (!display || display->IsRecommendedChannel(bandCode, group, channel))
        return name + QLatin1Char('~') + frequency + QStringLiteral("MHz");
    return QLatin1Char('(') + name + QStringLiteral(")~(") + frequency + QStringLiteral("MHz)");
}

// Works from model to destination code, then to band, group and channel, and writes the result to
// the receiver and both channels so that they agree.
void CMainFrame::ResetReceiverBand(ReceiverRecord& receiver, ChannelRecord& ch1, ChannelRecord& ch2)
{
    ChannelPlanTree& plan = m_dataManager->ChannelPlan();
    const std::uint8_t model = receiver.modelCode;
    const int code = plan.GetDestinationCodeForReceiverType(GetReceiverTypeOfModel(model));
    // A unit-band model with g_location 1 asks for index 4; the same model elsewhere, or another
    // model, asks for 0.
    const int bandIndex = hasUnitBand(model) && g_location == 1 ? kOlderRegionOneBandIndex : 0;
    const std::uint8_t band = std::uint8_t(plan.GetBandCodeFiltered(code, bandIndex, 0));
    const std::uint8_t bandBlock = std::uint8_t(plan.GetBandBlockCodeOfBand(code, band));
    int group = 0;
    int channel = 0;
    plan.GetDefaultGroupChannel(code, band, group, channel);

    receiver.destinationCode = std::uint8_t(code);
    receiver.receiverBlock.band = band;
    receiver.receiverBlock.antDcOutput = model == kModelDezH07CK ? kAntDcOutputNone : kAntDcOutputOn;
    // Unit-band models keep their band block, and below also their channel status band.
    if (!hasUnitBand(model))
        receiver.receiverBlock.bandBlock = bandBlock;
    for (ChannelRecord* ch : {&ch1, &ch2}) {
        ch->currentBand = band;
        ch->transmitterType.band = band;
        if (!hasUnitBand(model))
            ch->channelStatus.band = band;
        TransmitterSettingsBlock& t = ch->transmitterSettings;
        // Keeps the low four bits: 0xA5 becomes 0x05.
        t.phantomSwitch &= 0x0F;
        ch->channelStatus.group = std::uint8_t(group);
        ch->channelStatus.channelNumber = std::uint16_t(channel);
        ch->channelStatus.encryptionMode = kEncryptionOff;
        t.powerSave = kPowerSaveActive;
        // Keeps the low four bits and sets the high ones to 1: 0x35 becomes 0x15.
        t.inputLevel = std::uint8_t((t.inputLevel & 0x0F) | 0x10);
        t.att = 0;
        t.lcf = 0;
        // 0x0005 has no top bits set and gets the default; 0x1005 is kept.
        if ((t.rfPower & 0xF000) == 0)
            SetDefaultRfPower(*ch);
        // Blanks fill the whole field, with no ending zero.
        std::memset(ch->channelStatus.encryptionPassword, ' ', sizeof ch->channelStatus.encryptionPassword);
    }
}

void CMainFrame::SetDefaultRfPower(ChannelRecord& channel) const
{
    ::SetDefaultRfPower(channel, g_location);
}
