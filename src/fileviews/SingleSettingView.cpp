/*
 * Shows one receiver and its two channels as a table, and either saves them to a file or loads a
 * file's values into the device. initView picks the source, live records in save mode or the
 * opened file's scratch records in load mode, and the fill methods read it through m_receiver and
 * m_channels. While turning codes into texts they also correct some out-of-range values in those
 * same records. The button then either gives the live address to the host's file writer, or copies
 * the scratch values field by field into the live records while the load run is prepared.
 */
#include "fileviews/SingleSettingView.h"

#include "controls/MessageBox.h"
#include "fileviews/SingleSettingGlobals.h"
#include "fileviews/SingleSettingViewHost.h"
#include "loadsettings/LoadRun.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "model/ModelTables.h"
#include "proplist/ValueTexts.h"

#include <cstring>

namespace {

const QString kNoFunction = QStringLiteral("NO FUNCTION");
// Each step is 3 dB, so 7 shows as 21dB; fillChannelRow resets a larger stored value to 0.
constexpr std::uint8_t kUnbalHighest = 7;
constexpr int kFallbackBand = 3;

// Per-channel rows, by what they show.
enum ChannelRow { kBand, kGpCh, kFrequency, kEncryption, kCodec, kBalOut, kUnbal, kGround, kAfOutput, kRfRemote };

// A label's position is its row number, and fillRack writes to fixed rows, so moving or inserting
// a label means changing the numbers there too.
const char* const kRackLabels[CSingleSettingView::kRackRows] = {
    "Receiver Type", "Receiver Model", "Receiver Name", "Band Block", "Band(Utility)", "ANT ATT-a", "ANT ATT-b",
    "ANT DC Output", "Sync Source", "Delay Adjust", "Alert function", "  RF Low", "  RF over", "  QL low",
    "  AF Peak", "  Transmitter Battery Low", "  Encryption unmatch", "  External word sync unlock",
    "  Codec mode unmatch", "QL Alert SENS", "Band(Receiver)", "GP/CH", "Frequency", "Encryption", "Codec mode",
    "BAL Out Level", "UNBAL Out ATT", "Ground Lift", "AF Output", "RF Remote"};
// The same setting can stand on another row than in the rack list: Delay Adjust is row 9 there and
// row 5 here, which is why fillPortable has its own numbers.
const char* const kPortableLabels[CSingleSettingView::kPortableRows] = {
    "Receiver Type", "Receiver Model", "Receiver Name", "Rx ANT ATT-a", "Rx ANT ATT-b", "Delay Adjust",
    "Band(Receiver)", "GP/CH", "Frequency", "Encryption", "Codec mode", "AF Output", "RF Remote"};

bool isModel1Or3(std::uint8_t model) { return model == kModelDezM07C || model == kModelDezM08C; }

QString orNoFunction(const QString& text) { return text.isEmpty() ? kNoFunction : text; }

// A band the model does not have (the unit's band above the older models,
// a channel's own band below them) has no function: the single files keep 0
// there, so a saved view and the same file loaded read alike.
QString bandText(const ChannelPlanTree& plan, std::uint8_t band, bool modelHasIt)
{
    return modelHasIt ? orNoFunction(plan.Codes().bandCodeToName.value(band)) : kNoFunction;
}

} // namespace

CSingleSettingView::CSingleSettingView(SingleSettingViewHost& host, int rack, QWidget* parent)
    : SingleSettingViewBase(host, kTemplateId, parent), m_rack(rack)
{
}

// Every check that can refuse the view comes before the layout; returning false makes OnInitDialog
// set the result to rejected.
bool CSingleSettingView::initView()
{
    if (loadMode()) {
        m_receiver = g_singleScratchReceiver;
        m_channels[0] = g_singleScratchCh1;
        m_channels[1] = g_singleScratchCh2;
        const bool portable = m_receiver && m_receiver->modelCode == kModelDezH07CK;
        // Equality means a mismatch here: a portable file (true) in the rack view (true), or a
        // rack file (false) in the portable view (false). A missing scratch receiver is refused
        // with the same message.
        if (!m_receiver || portable == (m_rack == 1)) {
            ShowMessageBox(QStringLiteral("This file is not supported for your selected receiver."),
                           QStringLiteral("Load Single Settings"), MsgIconError, MsgButtonsOk);
            return false;
        }
    } else {
        // These are the live records themselves, not copies, so a value corrected while the table
        // is filled changes in the live record as well.
        m_receiver = data().Devices().FindReceiver(std::uint32_t(g_loadTargetAddress));
        if (m_receiver) {
            m_channels[0] = data().Devices().FindChannel(m_receiver->channelIds[0]);
            m_channels[1] = data().Devices().FindChannel(m_receiver->channelIds[1]);
        }
    }
    // A device removed meanwhile has nothing to show.
    if (!m_receiver || !m_channels[0] || !m_channels[1])
        return false;
    const bool rack = m_rack == 1;
    // Both sets of column widths add up to 510, the width fitInto gives the list in a 545 wide
    // window (545 - 35). The horizontal scroll bar is off, so wider columns would be cut.
    layoutView(545, rack ? 710 : 380, {rack ? 160 : 105, rack ? 120 : 175, 115, 115},
               {QString(), QString(), QStringLiteral("CH1"), QStringLiteral("CH2")});
    // The rows must exist before any setText, because the table does not accept an item outside
    // its row and column count.
    setRowCount(rack ? kRackRows : kPortableRows);
    for (int row = 0; row < (rack ? kRackRows : kPortableRows); ++row)
        setText(row, 0, QString::fromLatin1(rack ? kRackLabels[row] : kPortableLabels[row]));

    const ReceiverRecord& r = *m_receiver;
    const ChannelPlanTree& plan = data().ChannelPlan();
    // The name is kept in m_nameText because onButton later derives the default file name from it.
    m_nameText = singleViewDeviceName(r.receiverBlock.name, r.address);
    setText(0, 1, GetModelName(r.modelCode));
    setText(1, 1, plan.Codes().codeToSimukeName.value(r.destinationCode));
    setText(2, 1, m_nameText);
    if (rack)
        fillRack();
    else
        fillPortable();
    return true;
}

// Rows 0 to 2 are already set by initView. Row 10, "Alert function", is only a heading for the
// rows below it and gets no value.
void CSingleSettingView::fillRack()
{
    ReceiverRecord& r = *m_receiver;
    ReceiverBlock& b = r.receiverBlock;
    const ChannelPlanTree& plan = data().ChannelPlan();
    setText(3, 1, isModel1Or3(r.modelCode) ? kNoFunction
                                           : orNoFunction(plan.Codes().bandBlockCodeToNameAll.value(b.bandBlock)));
    setText(4, 1, bandText(plan, b.band, hasUnitBand(r.modelCode)));
    setText(5, 1, TextOfValue(g_rxViewAntAttTexts, b.antAttA));
    setText(6, 1, TextOfValue(g_rxViewAntAttTexts, b.antAttB));
    setText(7, 1, TextOfValue(g_rxViewAntDcTexts, b.antDcOutput));
    // This writes to the record, so in load mode the corrected value is also what loadSettings
    // copies to the device. Only the low four bits hold the choice, hence the mask in the lookup
    // below.
    ClampSyncSource(b.syncSource);
    setText(8, 1, TextOfValue(g_rxViewSyncSourceTexts, b.syncSource & 0x0F));
    setText(9, 1, TextOfValue(g_rxViewDelayAdjustTexts, b.delayAdjust));
    // Alert items 0 to 6 go to rows 11 to 17. Item 7 is handled apart in row 18 because two of the
    // models have no such function.
    for (int i = 0; i < 7; ++i)
        setText(11 + i, 1, TextOfValue(g_rxViewAlertItemTexts, b.alertFunctions[i]));
    setText(18, 1, isModel1Or3(r.modelCode) ? kNoFunction : TextOfValue(g_rxViewAlertItemTexts, b.alertFunctions[7]));
    setText(19, 1, QlAlertSensText(b.qlAlertSensitivity));
    const int rows[] = {kBand, kGpCh, kFrequency, kEncryption, kCodec, kBalOut, kUnbal, kGround, kAfOutput, kRfRemote};
    // The ten channel rows fill rows 20 to 29, in the order of the last ten labels.
    for (int i = 0; i < 10; ++i)
        fillChannelRow(20 + i, rows[i]);
}

void CSingleSettingView::fillPortable()
{
    const ReceiverBlock& b = m_receiver->receiverBlock;
    setText(3, 1, TextOfValue(g_rxViewAntAttTexts, b.antAttA));
    setText(4, 1, TextOfValue(g_rxViewAntAttTexts, b.antAttB));
    setText(5, 1, TextOfValue(g_rxViewDelayAdjustTexts, b.delayAdjust));
    const int rows[] = {kBand, kGpCh, kFrequency, kEncryption, kCodec, kAfOutput, kRfRemote};
    // The seven channel rows fill rows 6 to 12; the output level, attenuation and ground lift
    // kinds are left out, as this list has no labels for them.
    for (int i = 0; i < 7; ++i)
        fillChannelRow(6 + i, rows[i]);
}

// Writes one setting for both channels, CH1 in column 2 and CH2 in column 3. `kind` is a
// ChannelRow value and says what to show, while `row` says where, since the two lists place the
// same kind on different rows.
void CSingleSettingView::fillChannelRow(int row, int kind)
{
    ReceiverRecord& r = *m_receiver;
    const std::uint8_t model = r.modelCode;
    ChannelPlanTree& plan = data().ChannelPlan();
    for (int k = 0; k < 2; ++k) {
        ChannelStatusBlock& s = m_channels[k]->channelStatus;
        QString text;
        switch (kind) {
        case kBand: text = bandText(plan, s.band, !hasUnitBand(model)); break;
        case kGpCh:
        case kFrequency: {
            // Models with a code above kModelDezM08C tune each channel in its own band; for the
            // others both channels use the receiver's band.
            int band = model > kModelDezM08C ? s.band : r.receiverBlock.band;
            const int region = plan.FindRegionIndex(r.destinationCode);
            int group = s.group;
            int channel = s.channelNumber;
            // With no usable band the stored group and channel mean nothing either, so all three
            // are replaced together. Only these locals change, and the record keeps what it had.
            if (band == 0 || band == 255) {
                band = kFallbackBand;
                const int bandIndex = plan.FindBandIndex(region, band);
                group = plan.GetFirstGroup(bandIndex, region);
                channel = plan.GetFirstChannel(bandIndex, region, group);
            }
            const int bandIndex = plan.FindBandIndex(region, band);
            const ChannelPlanChannel& node = plan.GetChannelNode(bandIndex, region, group, channel);
            if (kind == kGpCh) {
                // A negative channelIndex marks a node that was not found in the plan; the cell
                // then stays empty instead of showing a made-up channel.
                if (node.channelIndex >= 0)
                    text = plan.GetGroupNode(bandIndex, region, group).groupName + QLatin1Char('/') + node.channelName;
            } else if (node.channelIndex >= 0) {
                text = QString::asprintf("%.3fMHz", double(node.frequency));
            }
            break;
        }
        case kEncryption:
            text = s.encryptionMode == 0 ? kNoFunction : TextOfValue(g_rxViewEncryptionTexts, s.encryptionMode);
            break;
        case kCodec:
            text = (m_rack == 1 && isModel1Or3(model)) ? kNoFunction : TextOfValue(g_rxViewCodecModeTexts, s.codecMode);
            break;
        case kBalOut: text = TextOfValue(g_rxViewOutLevelTexts, s.balOutLevel); break;
        case kUnbal:
            if (model == kModelDezM08C) {
                // The record itself is corrected, so a load that follows sends 0 as well. A stored
                // 4 reads 12dB, and a stored 9 becomes 0 and reads 0dB.
                if (s.unbalOutAtt > kUnbalHighest)
                    s.unbalOutAtt = 0;
                text = QStringLiteral("%1dB").arg(3 * s.unbalOutAtt);
            } else {
                text = kNoFunction;
            }
            break;
        case kGround:
            text = (model == kModelDezM08C || model == kModelDezM08CK) ? TextOfValue(g_rxViewGroundLiftTexts, s.groundLift)
                                                                      : kNoFunction;
            break;
        case kAfOutput:
            // Support is only consulted while online; offline the stored value is shown whatever
            // the device can do.
            text = (data().host().online() && !data().IsAfOutputSupported(r.address))
                       ? kNoFunction
                       : TextOfValue(g_afOutputTexts, s.afOutput);
            break;
        case kRfRemote:
            // This setting lives in the channel's transmitter status, not in the channel status
            // like the others, and loadSettings copies it from there too.
            text = TextOfValue(g_rxViewRfRemoteTexts, m_channels[k]->transmitterStatus.rfRemoteState);
            break;
        }
        setText(row, 2 + k, text);
    }
}

void CSingleSettingView::onButton()
{
    if (!loadMode()) {
        // A leading '<' is how singleViewDeviceName marks an address used in place of a missing
        // name. Such a text makes a poor file name, so a neutral one is offered.
        const QString name = m_nameText.startsWith(QLatin1Char('<')) ? QStringLiteral("NewFile") : m_nameText;
        const std::uint32_t address = std::uint32_t(g_loadTargetAddress);
        // The writer gets the address, not m_receiver, and looks up what to write itself. saveAs
        // closes the view on success, so nothing follows it here.
        saveAs(SingleFileKind::Receiver, name, QStringLiteral("Dezodazizevedar/Setting_File"),
               [this, address](QIODevice& file) { return m_host.writeReceiverFile(file, address); });
        return;
    }
    if (confirmLoad())
        loadSettings();
}

// Runs only in load mode, so m_receiver and m_channels are the scratch records here and `live` is
// the device's own record. The order matters: backup, stop the socket, copy, and polling again
// only after the load dialog has returned.
void CSingleSettingView::loadSettings()
{
    const bool rack = m_rack == 1;
    prepareLoad(rack ? LOAD_SINGLE_RECEIVER : LOAD_SINGLE_PORTABLE_RECEIVER);
    const std::uint32_t address = std::uint32_t(g_loadTargetAddress);
    // Declared outside the lambda because the housing of the receiver is needed after the run; it
    // stays null when the receiver is gone.
    ReceiverRecord* live = nullptr;
    const bool goOnline = runLoad([&](LoadRun& run) {
        // The backups come before the copy below; taken later, they would see the file's values
        // instead of the device's previous ones.
        run.Device().BackupReceiverSettings();
        if (!rack)
            run.Device().BackupBaseUnit();
        // The receiver's socket is stopped before its record is overwritten.
        stopSocket(address, false);

        live = data().Devices().FindReceiver(address);
        if (live) {
            const ReceiverBlock& from = m_receiver->receiverBlock;
            ReceiverBlock& to = live->receiverBlock;
            // The fields are copied one by one because the live record must keep its own identity:
            // its address, channel ids and housing in a base unit are not taken from the file.
            live->modelCode = m_receiver->modelCode;
            live->destinationCode = m_receiver->destinationCode;
            std::memcpy(to.name, from.name, sizeof to.name);
            to.bandBlock = from.bandBlock;
            to.band = from.band;
            to.antAttA = from.antAttA;
            to.antAttB = from.antAttB;
            to.antDcOutput = from.antDcOutput;
            to.syncSource = from.syncSource;
            to.delayAdjust = from.delayAdjust;
            std::memcpy(to.alertFunctions, from.alertFunctions, sizeof to.alertFunctions);
            to.qlAlertSensitivity = from.qlAlertSensitivity;
            for (int k = 0; k < 2; ++k) {
                // The target channel is found through the live receiver's ids, and the two sides
                // are matched by position, CH1 to CH1 and CH2 to CH2. A channel that no longer
                // exists is skipped and the other is still copied.
                ChannelRecord* channel = data().Devices().FindChannel(live->channelIds[k]);
                if (!channel)
                    continue;
                const ChannelStatusBlock& s = m_channels[k]->channelStatus;
                ChannelStatusBlock& t = channel->channelStatus;
                t.band = s.band;
                t.group = s.group;
                t.channelNumber = s.channelNumber;
                t.encryptionMode = s.encryptionMode;
                // The password is carried over with the mode although the table never shows it.
                std::memcpy(t.encryptionPassword, s.encryptionPassword, sizeof t.encryptionPassword);
                t.codecMode = s.codecMode;
                t.balOutLevel = s.balOutLevel;
                t.unbalOutAtt = s.unbalOutAtt;
                t.groundLift = s.groundLift;
                t.afOutput = s.afOutput;
                channel->transmitterStatus.rfRemoteState = m_channels[k]->transmitterStatus.rfRemoteState;
            }
        }
    });
    // The null check covers a receiver removed in the meantime; its base unit is then not polled.
    if (goOnline)
        restartReceiverPolling(address, live && live->housedInBaseUnit);
    // The view closes as accepted whether or not the run asked to go online.
    done(QDialog::Accepted);
}
