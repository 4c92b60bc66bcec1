// The transmitter phase of modes 1 and 2: a sleep pass, the load pass
// (wake, group/channel and codec to the transmitter, its eight settings,
// encryption and secure key, marks, back to sleep) and a restore pass.
// A transmitter is reached only through its receiver channel; every status
// read is undone once judged, so the records keep the stored values.
#include "loadsettings/LoadAllSequence.h"

#include "devices/DeviceStepEngine.h"
#include "link/CommandTable.h"
#include "link/LinkResult.h"
#include "loadsettings/LoadRecords.h"
#include "loadsettings/LoadSequenceSupport.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "model/FirmwareGates.h"
#include "platform/AnsiText.h"

#include <QPushButton>

#include <cstring>

using namespace loadseq;

namespace {

constexpr int kAwake = 1;
constexpr int kAsleep = 3;
constexpr std::uint16_t kRfCompared = 0xF3FF; // bits 10-11 are not the transmitter's

// Stored values of the current channel, taken at step 101.
enum Stored : std::size_t { SLcf, SInput, SSg, SLock, SAtt, SPhantom, SEnc, SCodec, SBand, SRfLo, SRfHi };

int channelNo(const CLoadSettings& d) { return d.m_currentChannelIndex == 0 ? 1 : 2; }
ChannelRecord* chan(const CLoadSettings& d) { return channelNo(d) == 1 ? d.m_ch1 : d.m_ch2; }
std::uint8_t state(const ChannelRecord* ch) { return ch ? ch->transmitterStatus.status0 & 0x0F : 1; }
std::uint8_t family(const ChannelRecord* ch) { return ch ? ch->transmitterStatus.status0 >> 4 : 0; }
bool linked(const ChannelRecord* ch) { return ch && ch->transmitterStatus.rfRemoteState == 1; }
bool infoFlag(const ChannelRecord* ch) { return ch && ch->transmitterStatus.status3 != 0; }
std::uint8_t& markByte(CLoadSettings& d, int channel, int k)
{
    return d.m_currentReceiver->compareMarks[rxmark::channelByte(channel, k)];
}
void setMark(CLoadSettings& d, int channel, int k, std::uint8_t bit, bool on)
{
    std::uint8_t& b = markByte(d, channel, k);
    b = on ? std::uint8_t(b | bit) : std::uint8_t(b & ~bit);
}

// Mode 2 loads only the chosen transmitters.
bool chosen(CLoadSettings& d, int channel)
{
    if (!isSelection(d))
        return true;
    if (d.m_currentIndex < 0 || d.m_currentIndex >= LoadCheckTable::kReceivers)
        return false;
    const ReceiverLoadChecks& c = checks(d).byReceiverIndex[d.m_currentIndex];
    return (channel == 1 ? c.ch1 : c.ch2) != 0;
}

void restoreIfHeld(CLoadSettings& d)
{
    if (d.m_backupValid)
        d.RestoreCurrentReceiver();
}

// To read status: back up, then a status request to the receiver at the current index.
void readStatus(CLoadSettings& d, int waitStep, std::uint32_t delay)
{
    d.BackupCurrentReceiver();
    d.SendTableRequest(kLcStatus, kDestReceiver, true, 0);
    arm(d, waitStep, delay);
}

void fail(CLoadSettings& d, const char* label)
{
    d.AppendFailure(d.TableDestination(kDestReceiver), label);
    d.m_error = 1;
}

// ---- Sleep pass ----

// Steps 93 (CH1) and 96 (CH2) after the status read.
void sleepDecision(CLoadSettings& d, int channel)
{
    ChannelRecord* ch = channel == 1 ? d.m_ch1 : d.m_ch2;
    std::uint8_t& slept = d.m_sleptTransmitters[slotOf(d, channel)];
    const int done = channel == 1 ? 96 : 100;
    if (!chosen(d, channel)) {
        setMark(d, channel, 3, rxmark::TxType, false);
        slept = 1;
        next(d, done);
        return;
    }
    if (!linked(ch) || (markByte(d, channel, 3) & rxmark::TxType)) {
        setMark(d, channel, 3, rxmark::TxType, true);
        slept = 1;
        next(d, done);
        return;
    }
    if (state(ch) != 0) {
        slept = 0;
        next(d, channel == 1 ? 96 : 99);
        return;
    }
    slept = 1;
    next(d, channel == 1 ? 94 : 97);
}

bool sleepPass(CLoadSettings& d, int step)
{
    switch (step) {
    case 92:
        d.SelectCurrentReceiver();
        readStatus(d, 93, loadDelays().next);
        return true;
    case 93: {
        const int r = awaitReply(d, 93, loadDelays().next);
        if (r == 1) {
            fail(d, "TID_DEZ_SETTING_TWO_CHECK");
            next(d, 100);
        } else if (r == 2) {
            sleepDecision(d, 1);
        }
        return true;
    }
    case 94: case 95: case 97: case 98: {
        const int channel = step < 96 ? 1 : 2;
        const int r = d.PowerSaveStep(step, kAsleep, channel);
        if (r == 2 || r == 5) {
            d.RestoreCurrentReceiver();
            next(d, channel == 1 ? 96 : 99);
        } else if (r == 1) {
            next(d, 100);
        }
        return true;
    }
    case 96: sleepDecision(d, 2); return true;
    case 99: {
        const int r = d.engine().Result();
        if (r != kLinkDone && r != kLinkRefused) {
            fail(d, "TID_DEZ_SETTING_TWO_CHECK");
            restoreIfHeld(d);
            next(d, CLoadSettings::kStepFailed);
        } else {
            next(d, 100);
        }
        return true;
    }
    case 100:
        restoreIfHeld(d);
        d.m_error = 0;
        d.UpdateProgress(2, ++d.m_progressCount);
        if (++d.m_currentIndex < g_receiverCount) {
            next(d, 92);
        } else {
            d.m_currentIndex = d.m_currentChannelIndex = 0;
            d.m_allTransmittersApplied = 1;
            d.m_progressCount = 0;
            arm(d, 101, loadDelays().longPause);
        }
        return true;
    }
    return false;
}

// ---- Load pass ----

void toRestorePass(CLoadSettings& d, bool fromSkip)
{
    d.m_currentIndex = d.m_currentChannelIndex = 0;
    if (!fromSkip)
        d.UpdateProgress(3, d.m_progressCount++);
    d.SetStatusText(QStringLiteral("Now finalizing loading settings process..."));
    d.m_progressCount = 0;
    if (fromSkip)
        d.UpdateProgress(4, 0);
    arm(d, 189, fromSkip ? loadDelays().poll : loadDelays().next);
}

void step101(CLoadSettings& d)
{
    const bool single = singleTransmitter(d);
    if (single) {
        d.m_currentIndex = receiverIndexOf(target());
        d.m_currentChannelIndex = g_loadTargetChannel == 0 ? 0 : 1;
    }
    if (isSelection(d)) {
        const bool c1 = chosen(d, 1), c2 = chosen(d, 2);
        if (!c1 && !c2) {
            if (++d.m_currentIndex < g_receiverCount)
                next(d, 101);
            else
                toRestorePass(d, true);
            return;
        }
        if (c1 != c2)
            d.m_currentChannelIndex = c1 ? 0 : 1;
    }
    d.SelectCurrentReceiver();
    ChannelRecord* ch = chan(d);
    if (!d.m_currentReceiver || !ch) {
        next(d, 188);
        return;
    }
    d.m_retryCount = 0;
    d.m_gpChSyncOk = d.m_codecSyncOk = 1;
    const TransmitterSettingsBlock& t = ch->transmitterSettings;
    auto& v = d.m_storedTransmitterValues;
    v.fill(0);
    v[SLcf] = t.lcf;
    v[SInput] = std::uint8_t(t.inputLevel >> 4);
    v[SSg] = std::uint8_t((t.switches >> 2) & 1);
    v[SLock] = std::uint8_t((t.switches >> 1) & 1);
    v[SAtt] = t.att;
    v[SPhantom] = t.phantomSwitch;
    v[SEnc] = ch->channelStatus.encryptionMode;
    v[SCodec] = ch->channelStatus.codecMode;
    v[SBand] = ch->channelStatus.band;
    v[SRfLo] = std::uint8_t(t.rfPower & 0xFF);
    v[SRfHi] = std::uint8_t(t.rfPower >> 8);
    d.m_storedTransmitterName = AnsiFieldToString(16, t.transmitterName);
    d.SetStatusText(QStringLiteral("Now loading settings of \"")
                    + deviceName(d, d.m_currentReceiver->receiverBlock.name, d.m_currentReceiver->address)
                    + (channelNo(d) == 1 ? QStringLiteral("[CH-1]") : QStringLiteral("[CH-2]"))
                    + QStringLiteral("\"'s transmitter..."));
    if (single)
        d.SetProgressPosition(50);
    else
        d.UpdateProgress(3, d.m_progressCount++);
    if (markByte(d, channelNo(d), 3) & rxmark::TxType) {
        next(d, 187);
    } else if (d.m_sleptTransmitters[slotOf(d, channelNo(d))]) {
        d.m_powerSaveState = 0;
        d.m_powerSaveCycleCount = 0;
        d.BackupCurrentReceiver();
        arm(d, 104, loadDelays().poll);
    } else {
        arm(d, 159, loadDelays().poll);
    }
}

std::uint16_t storedRf(const CLoadSettings& d)
{
    return std::uint16_t(d.m_storedTransmitterValues[SRfLo] | (d.m_storedTransmitterValues[SRfHi] << 8));
}

bool storedNameIsNoData(const CLoadSettings& d)
{
    return d.m_storedTransmitterName == QLatin1String("<NO DATA>") || d.m_storedTransmitterName == QLatin1String("NO DATA");
}

// One transmitter setting: its steps, gate, comparison, how the stored value
// goes into the record, the command and what its failure does.
struct Item {
    int first;           // five steps from here
    int command;         // command table index
    const char* label;
    bool failToMarks;    // failure goes to 183 after 2000 ms (else 188)
    // Pauses: before the set's reply is looked at, before the confirming
    // read, before a retry (the RF power's are longer, the ATT reads later).
    enum class Pace { Normal, Att, RfPower } pace;
};

const Item kItems[] = {
    {119, kLcTxLcf, "TID_CHECKD_TX_LCF_SEND", false, Item::Pace::Normal},
    {124, kLcTxInputLevel, "TID_CHECKD_TX_INPUT_LEVEL_SEND", false, Item::Pace::Normal},
    {129, kLcTxAtt, "TID_CHECKD_TX_ATT_SEND", true, Item::Pace::Att},
    {134, kLcTxPhantom, "TID_CHECKD_TX_48V_SEND", true, Item::Pace::Normal},
    {139, kLcTxName, "TID_CHECKD_TX_NAME_SEND", false, Item::Pace::Normal},
    {144, kLcTxInternalSg, "TID_CHECKD_TX_SG_SEND", false, Item::Pace::Normal},
    {149, kLcTxPowerLock, "TID_CHECKD_TX_LOCK_SEND", false, Item::Pace::Normal},
    {154, kLcTxRfPower, "TID_CHECKD_TX_RFPOWER_SEND", true, Item::Pace::RfPower},
};

std::uint32_t sendWait(const Item& i)
{
    const LoadDelays& D = loadDelays();
    return i.pace == Item::Pace::Att ? D.poll : i.pace == Item::Pace::RfPower ? D.rfPowerWait : D.itemWait;
}
std::uint32_t confirmWait(const Item& i)
{
    return i.pace == Item::Pace::Att ? loadDelays().itemWait : loadDelays().next;
}
std::uint32_t retryWait(const Item& i)
{
    return i.pace == Item::Pace::RfPower ? loadDelays().itemPause : loadDelays().powerSaveRead;
}

const Item* itemOf(int step)
{
    for (const Item& i : kItems)
        if (step >= i.first && step < i.first + 5)
            return &i;
    return nullptr;
}

int nextItem(const Item& i) { return i.first == 154 ? 159 : i.first + 5; }

bool skipped(CLoadSettings& d, const Item& i)
{
    const ChannelRecord* ch = chan(d);
    switch (i.first) {
    case 124: case 139: case 144: case 149: return !infoFlag(ch);
    case 129: return d.m_storedTransmitterValues[SInput] != 1;
    case 134: return d.m_storedTransmitterValues[SPhantom] < 16;
    }
    return false;
}

// The reported value (now in the record) equals the stored one, or the item does not apply.
bool settled(CLoadSettings& d, const Item& i)
{
    const ChannelRecord* ch = chan(d);
    const TransmitterSettingsBlock& t = ch->transmitterSettings;
    const auto& v = d.m_storedTransmitterValues;
    const bool ready = linked(ch) && state(ch) == 0 && infoFlag(ch);
    switch (i.first) {
    case 119: return t.lcf == v[SLcf];
    case 124: return !ready || (t.inputLevel >> 4) == v[SInput];
    case 129: return t.att == v[SAtt];
    case 134: return (t.phantomSwitch >> 4) == (v[SPhantom] >> 4);
    case 139: {
        if (!ready || storedNameIsNoData(d))
            return true;
        char stored[16] = {};
        platform::stringToAnsiField(d.m_storedTransmitterName, stored, 16);
        return std::memcmp(stored, t.transmitterName, 16) == 0;
    }
    case 144: return !ready || ((t.switches >> 2) & 1) == v[SSg];
    case 149: return !ready || ((t.switches >> 1) & 1) == v[SLock];
    case 154: return (t.rfPower & kRfCompared) == (storedRf(d) & kRfCompared);
    }
    return true;
}

// The stored value into the record before the set (the link sends the record's).
void writeStored(CLoadSettings& d, const Item& i)
{
    std::lock_guard lock(d.m_lock);
    TransmitterSettingsBlock& t = chan(d)->transmitterSettings;
    const auto& v = d.m_storedTransmitterValues;
    switch (i.first) {
    case 119: t.lcf = v[SLcf]; break;
    case 124: t.inputLevel = std::uint8_t((v[SInput] << 4) | (t.inputLevel & 0x0F)); break;
    case 129: t.att = v[SAtt]; break;
    case 134: t.phantomSwitch = std::uint8_t((v[SPhantom] & 0xF0) | (t.phantomSwitch & 0x0F)); break;
    case 139: platform::stringToAnsiField(d.m_storedTransmitterName, t.transmitterName, 16); break;
    case 144: t.switches = std::uint8_t((t.switches & ~0x04) | (v[SSg] << 2)); break;
    case 149: t.switches = std::uint8_t((t.switches & ~0x02) | (v[SLock] << 1)); break;
    case 154: t.rfPower = std::uint16_t((t.rfPower & ~kRfCompared) | (storedRf(d) & kRfCompared)); break;
    }
}

void itemFailed(CLoadSettings& d, const Item& i, const char* label)
{
    d.AppendFailure(d.TableDestination(kDestReceiver), label);
    d.m_error = 1;
    restoreIfHeld(d);
    d.m_retryCount = 0;
    if (i.failToMarks)
        arm(d, 183, loadDelays().longPause);
    else
        next(d, 188);
}

// Steps of an item: +0 gate and status read, +1 compare, +2 set, +3 its
// reply, +4 the confirming read and the re-sends.
void itemStep(CLoadSettings& d, const Item& i, int step)
{
    const LoadDelays& D = loadDelays();
    const int k = step - i.first;
    const int ch = channelNo(d);
    switch (k) {
    case 0:
        if (skipped(d, i)) {
            next(d, nextItem(i));
            return;
        }
        readStatus(d, i.first + 1, D.next);
        return;
    case 1: {
        const int r = awaitReply(d, step, D.poll);
        if (r == 1) {
            itemFailed(d, {i.first, i.command, i.label, false, i.pace}, "TID_CHECKD_RXSTATUS_REQUEST");
        } else if (r == 2) {
            const bool done = settled(d, i);
            d.RestoreCurrentReceiver();
            next(d, done ? nextItem(i) : i.first + 2);
        }
        return;
    }
    case 2:
        if (i.first == 129 && d.m_storedTransmitterValues[SInput] != 1) {
            next(d, nextItem(i));
            return;
        }
        writeStored(d, i);
        d.SendTableRequest(i.command, kDestReceiver, true, ch);
        d.m_confirmReadSent = 0;
        arm(d, i.first + 3, sendWait(i));
        return;
    case 3: {
        const int r = awaitReply(d, step, D.poll);
        if (r == 0)
            return;
        const int result = d.engine().Result();
        if (result != kLinkDone && result != kLinkRefused) {
            if (i.first == 154)
                d.m_failureNote += QStringLiteral("CH-%1 : TID_CHECKD_TX_RFPOWER_SEND failed\n").arg(ch);
            itemFailed(d, i, i.label);
            return;
        }
        d.m_confirmReadSent = 0;
        arm(d, i.first + 4, confirmWait(i));
        return;
    }
    case 4: {
        if (!d.m_confirmReadSent) {
            d.m_confirmReadSent = 1;
            readStatus(d, i.first + 4, D.next);
            return;
        }
        const int r = awaitReply(d, step, D.poll);
        if (r == 0)
            return;
        d.m_confirmReadSent = 0;
        if (r == 1) {
            if (i.first == 154) {
                d.m_failureNote += QStringLiteral("CH-%1 : TID_CHECKD_RXSTATUS_RFPOWER_REQUEST2 failed\n").arg(ch);
                itemFailed(d, i, i.label);
            } else {
                itemFailed(d, {i.first, i.command, i.label, false, i.pace}, "TID_CHECKD_RXSTATUS_REQUEST");
            }
            return;
        }
        const bool done = settled(d, i);
        d.RestoreCurrentReceiver();
        if (done) {
            d.m_retryCount = 0;
            next(d, nextItem(i));
            return;
        }
        ++d.m_retryCount;
        if (ch == 1) {
            // CH1: the set again, at most three times.
            if (d.m_retryCount <= 3) {
                arm(d, i.first + 2, retryWait(i));
                return;
            }
        } else if (d.m_retryCount < 45) {
            // CH2: read again; every 15th read sends the set again.
            if (d.m_retryCount % 15 == 0)
                arm(d, i.first + 2, retryWait(i));
            else
                arm(d, i.first + 4, retryWait(i));
            return;
        }
        d.m_retryCount = 0;
        next(d, nextItem(i));
        return;
    }
    }
}

// Shared wait 198 of the group/channel and codec transfers.
void sharedWait(CLoadSettings& d)
{
    const LoadDelays& D = loadDelays();
    const int r = awaitReply(d, 198, D.poll);
    if (r == 0)
        return;
    const auto& w = d.m_transmitterWait; // re-send, on-rejected, on-success, on-failure
    const int result = d.engine().Result();
    if (result == kLinkDone) {
        d.m_retryCount = 0;
        arm(d, w[2], D.poll);
    } else if (result == kLinkRefused) {
        if (d.m_retryCount > 2) {
            d.m_retryCount = 0;
            arm(d, w[1], D.poll);
        } else {
            ++d.m_retryCount;
            arm(d, w[0], D.itemPause);
        }
    } else {
        fail(d, "TID_TX_RECEIVE_CHECK");
        arm(d, w[3], D.poll);
    }
}

void sendTransfer(CLoadSettings& d, int command, std::array<int, 4> continuation)
{
    d.SendTableRequest(command, kDestReceiver, true, channelNo(d));
    d.m_transmitterWait = continuation;
    next(d, 198);
}

// Steps 111/112 and 117/118: the transmitter reports its settings.
void waitForTransmitter(CLoadSettings& d, int step)
{
    const LoadDelays& D = loadDelays();
    const int r = awaitReply(d, step, D.poll);
    if (r == 0)
        return;
    if (r == 1) {
        fail(d, "TID_DEZ_SETTING_TWO_CHECK");
        restoreIfHeld(d);
        next(d, 188);
        return;
    }
    const ChannelRecord* ch = chan(d);
    ++d.m_statusPollCount;
    const bool reported = ch->transmitterSettings.batteryValid != 0 && state(ch) != 1;
    if (d.m_statusPollCount <= 19 && !reported) {
        d.RestoreCurrentReceiver();
        arm(d, step - 1, D.powerSaveRead);
        return;
    }
    if (step == 112) {
        const bool codec = linked(ch) && state(ch) == 0 && ch->transmitterStatus.status21[3] >= 2
                           && (family(ch) == 1 || ch->transmitterStatus.status21[4] >= 2);
        d.RestoreCurrentReceiver();
        next(d, codec ? 113 : 117);
        return;
    }
    d.RestoreCurrentReceiver();
    d.m_retryCount = 0;
    arm(d, 119, D.powerSaveRead);
}

// ---- Encryption and secure key ----

void secureKeyResult(CLoadSettings& d, int code)
{
    d.SetSecureKeyResult(code);
    next(d, 182);
}

void sendSecureKeyStatus(CLoadSettings& d, int waitStep)
{
    const std::uint32_t address = d.TableDestination(kDestReceiver);
    const LoadSocket s = d.m_frame.FindLoadSocket(address, false);
    d.m_currentSocket = s.state;
    d.m_targetSocket = s.window;
    d.engine().Send(s.window, address, kKindReceiver, std::uint8_t(channelNo(d)), false, cmd::SecureKeyStatus);
    next(d, waitStep);
}

QPushButton* cancelButton(CLoadSettings& d)
{
    return d.findChild<QPushButton*>(QString::number(CLoadSettings::kIdCancel));
}

bool encryptionSteps(CLoadSettings& d, int step)
{
    const LoadDelays& D = loadDelays();
    ChannelRecord* ch = chan(d);
    ReceiverRecord* rx = d.m_currentReceiver;
    const int c = channelNo(d);
    int r = 0;
    switch (step) {
    case 159:
        d.m_currentEncryptionMode = ch->channelStatus.encryptionMode;
        d.m_secureKeyResult = 0;
        d.m_secureKeyPollCount = 0;
        if (d.m_currentEncryptionMode == 1) {
            next(d, 160);
        } else if (d.m_currentEncryptionMode == 2) {
            next(d, 164);
        } else {
            d.m_statusPollCount = 0;
            next(d, 170);
        }
        return true;
    case 160: sendToReceiver(d, kLcEncryptionMode, c, 161); return true;
    case 161:
        if ((r = awaitReply(d, 161, D.poll)) == 2)
            d.m_currentEncryptionMode = ch->channelStatus.encryptionMode;
        if (r != 0)
            arm(d, 183, D.longPause);
        return true;
    case 164: sendToReceiver(d, kLcPassword, c, 166); return true;
    case 166:
        if ((r = awaitReply(d, 166, D.poll)) == 1) {
            fail(d, "TID_CH_PASSWORD_SEND");
            arm(d, 183, D.longPause);
        } else if (r == 2) {
            sendToReceiver(d, kLcEncryptionMode, c, 168);
        }
        return true;
    case 168:
        if ((r = awaitReply(d, 168, D.poll)) == 1) {
            fail(d, "TID_CH_ENCRYPT_MODE_SEND");
            arm(d, 183, D.longPause);
        } else if (r == 2) {
            readStatus(d, 169, D.next);
        }
        return true;
    case 169:
        if ((r = awaitReply(d, 169, D.poll)) == 1) {
            restoreIfHeld(d);
            next(d, 182);
        } else if (r == 2) {
            d.m_currentEncryptionMode = ch->channelStatus.encryptionMode;
            d.RestoreCurrentReceiver();
            arm(d, 183, D.longPause);
        }
        return true;
    case 170: readStatus(d, 171, D.next); return true;
    case 171:
        if ((r = awaitReply(d, 171, D.poll)) == 1) {
            restoreIfHeld(d);
            secureKeyResult(d, 5);
        } else if (r == 2) {
            const bool ready = linked(ch) && state(ch) == 0;
            d.RestoreCurrentReceiver();
            if (ready)
                next(d, 172);
            else
                secureKeyResult(d, 1);
        }
        return true;
    case 172:
        rx->secureKeyMode = 1;
        sendToReceiver(d, kLcSecureKey, c, 173);
        return true;
    case 173:
        if ((r = awaitReply(d, 173, D.poll)) == 1) {
            secureKeyResult(d, d.engine().Result() == kLinkRefused ? 1 : 5);
        } else if (r == 2) {
            d.m_secureKeyPollCount = 6;
            next(d, 174);
        }
        return true;
    case 174: sendSecureKeyStatus(d, 175); return true;
    case 175:
        if ((r = awaitReply(d, 175, D.poll)) == 1) {
            secureKeyResult(d, 5);
        } else if (r == 2) {
            const std::uint8_t* sk = rx->secureKeyStatus[c - 1];
            if (sk[0] == 1) {
                if (d.m_secureKeyPollCount-- == 1) {
                    d.m_secureKeyPollCount = 2;
                    next(d, 178);
                } else {
                    arm(d, 174, D.resultPoll);
                }
            } else if (sk[1] == 1) {
                next(d, 176);
            } else {
                secureKeyResult(d, sk[1] == 0 ? 1 : sk[1] == 2 ? 3 : sk[1] == 3 ? 2 : 4);
            }
        }
        return true;
    case 176:
        {
            std::lock_guard lock(d.m_lock);
            ch->channelStatus.encryptionMode = 3;
        }
        sendToReceiver(d, kLcEncryptionMode, c, 177);
        return true;
    case 177:
        if ((r = awaitReply(d, 177, D.poll)) != 0)
            secureKeyResult(d, r == 2 ? 0 : 5);
        return true;
    case 178:
        rx->secureKeyMode = 2;
        if (QPushButton* b = cancelButton(d))
            b->setEnabled(false);
        sendToReceiver(d, kLcSecureKey, c, 179);
        return true;
    case 179:
        if ((r = awaitReply(d, 179, D.poll)) == 1) {
            if (QPushButton* b = cancelButton(d))
                b->setEnabled(true);
            secureKeyResult(d, 5);
        } else if (r == 2) {
            d.m_secureKeyPollCount = 2;
            next(d, 180);
        }
        return true;
    case 180: sendSecureKeyStatus(d, 181); return true;
    case 181: {
        if ((r = awaitReply(d, 181, D.poll)) == 0)
            return true;
        if (QPushButton* b = cancelButton(d))
            b->setEnabled(!d.m_cancel);
        if (r == 1) {
            secureKeyResult(d, 5);
            return true;
        }
        const std::uint8_t* sk = rx->secureKeyStatus[c - 1];
        if (sk[0] == 1) {
            if (d.m_secureKeyPollCount-- != 1)
                arm(d, 180, D.resultPoll);
            else
                secureKeyResult(d, 4);
        } else {
            secureKeyResult(d, sk[1] == 3 ? 2 : 4);
        }
        return true;
    }
    case 182:
        if (d.m_cancel) {
            // The operator cancelled: the acquisition is stopped, the dialog ends.
            d.engine().Stop();
            d.done(CLoadSettings::kIdCancel);
            return true;
        }
        arm(d, 183, D.longPause);
        return true;
    }
    return false;
}

// ---- Marks, back to sleep, next channel ----

void step184(CLoadSettings& d)
{
    const int r = awaitReply(d, 184, loadDelays().poll);
    if (r == 0)
        return;
    if (r == 1) {
        fail(d, "TID_DEZ_SETTING_TWO_CHECK");
        restoreIfHeld(d);
        next(d, 188);
        return;
    }
    const ChannelRecord* ch = chan(d);
    const TransmitterSettingsBlock& t = ch->transmitterSettings;
    const auto& v = d.m_storedTransmitterValues;
    const int c = channelNo(d);
    setMark(d, c, 3, rxmark::TxLcf, t.lcf != v[SLcf]);
    setMark(d, c, 3, rxmark::TxInputLevel, (t.inputLevel >> 4) != v[SInput]);
    {
        char stored[16] = {};
        platform::stringToAnsiField(d.m_storedTransmitterName, stored, 16);
        setMark(d, c, 3, rxmark::TxName,
                !storedNameIsNoData(d) && std::memcmp(stored, t.transmitterName, 16) != 0);
    }
    setMark(d, c, 4, rxmark::TxInternalSg, ((t.switches >> 2) & 1) != v[SSg]);
    setMark(d, c, 4, rxmark::TxPowerLock, ((t.switches >> 1) & 1) != v[SLock]);
    if ((t.inputLevel >> 4) == 1)
        setMark(d, c, 3, rxmark::TxAtt, t.att != v[SAtt]);
    setMark(d, c, 3, rxmark::TxPhantom, (t.phantomSwitch >> 4) != (v[SPhantom] >> 4));
    setMark(d, c, 3, rxmark::TxRfPower, (t.rfPower & kRfCompared) != (storedRf(d) & kRfCompared));
    const bool encryptionOk = ch->channelStatus.encryptionMode == v[SEnc];
    setMark(d, c, 0, rxmark::EncryptionMode, !encryptionOk);
    if (!encryptionOk)
        d.m_allEncryptionApplied = 0;
    setMark(d, c, 4, rxmark::TxCodecMode, false);
    if (!d.m_gpChSyncOk)
        setMark(d, c, 0, rxmark::Group, true);
    const int model = d.m_currentReceiver->modelCode;
    if (model == kModelDezM08CK || model == kModelDezH07CK) {
        if (!d.m_codecSyncOk)
            setMark(d, c, 0, rxmark::CodecMode, true);
        setMark(d, c, 0, rxmark::ChBand, ch->channelStatus.band != v[SBand]);
    }
    d.RestoreCurrentReceiver();
    if (d.m_sleptTransmitters[slotOf(d, c)]) {
        // The power-save reads overwrite the records: keep the stored ones.
        d.BackupCurrentReceiver();
        next(d, 185);
    } else {
        next(d, 187);
    }
}

// After a channel: CH1 goes on to CH2 (in mode 2 only when it was chosen), CH2 to the next receiver.
void nextChannel(CLoadSettings& d, bool failed)
{
    if (channelNo(d) == 1 && chosen(d, 2)) {
        d.m_currentChannelIndex = 1;
        arm(d, 101, loadDelays().poll);
        return;
    }
    if (channelNo(d) == 2 && failed)
        d.m_error = 1;
    d.m_currentChannelIndex = 0;
    next(d, 188);
}

void step188(CLoadSettings& d)
{
    restoreIfHeld(d);
    const int result = d.engine().Result();
    if (result != kLinkDone && !d.m_error) {
        fail(d, "TID_DEZ_SETTING_TWO_CHECK");
        next(d, CLoadSettings::kStepFailed);
        return;
    }
    // A failed transaction of this receiver's load counts as not applied.
    if (d.m_error)
        d.m_allTransmittersApplied = 0;
    d.m_error = 0;
    if (d.SelectCurrentReceiver()) {
        const std::uint8_t* m = d.m_currentReceiver->compareMarks;
        const bool ch1 = chosen(d, 1) && (m[rxmark::channelByte(1, 3)] || m[rxmark::channelByte(1, 4)]);
        const bool ch2 = chosen(d, 2) && (m[rxmark::channelByte(2, 3)] || m[rxmark::channelByte(2, 4)]);
        if (ch1 || ch2)
            d.m_allTransmittersApplied = 0;
    }
    d.m_currentChannelIndex = 0;
    if (++d.m_currentIndex < g_receiverCount)
        arm(d, 101, loadDelays().poll);
    else
        toRestorePass(d, false);
}

bool loadPass(CLoadSettings& d, int step)
{
    const LoadDelays& D = loadDelays();
    if (step != 101 && step != 188 && !chan(d))
        return false;
    ChannelRecord* ch = chan(d);
    int r = 0;
    switch (step) {
    case 101: step101(d); return true;
    case 104: case 105:
        r = d.PowerSaveStep(step, kAwake, channelNo(d));
        if (r == 2 || r == 5) {
            d.RestoreCurrentReceiver();
            next(d, r == 2 ? 107 : 159);
        } else if (r == 1) {
            next(d, 188);
        }
        return true;
    case 107: sendTransfer(d, kLcTxGpCh, {107, 159, 108, 188}); return true;
    case 108: d.m_pairingPollCount = 0; next(d, 109); return true;
    case 109:
        d.m_gpChSyncOk = 0;
        sendToReceiver(d, kLcTxGpChResult, channelNo(d), 110);
        return true;
    case 110: {
        if ((r = awaitReply(d, 110, D.poll)) == 0)
            return true;
        if (r == 1) {
            arm(d, 183, D.longPause);
            return true;
        }
        const std::uint8_t result = ch->gpChResult[0], status = ch->gpChResult[1];
        if (result == 1) {
            if (++d.m_pairingPollCount < 6)
                arm(d, 109, D.resultPoll);
            else
                arm(d, 159, D.longPause);
        } else if (result != 0) {
            arm(d, 183, D.longPause);
        } else if (status == 1) {
            d.m_gpChSyncOk = 1;
            d.m_statusPollCount = 0;
            const int model = d.m_currentReceiver->modelCode;
            arm(d, model == kModelDezM08CK || model == kModelDezH07CK ? 111 : 117, D.powerSaveRead);
        } else if (status <= 4) {
            arm(d, 159, D.longPause);
        } else {
            arm(d, 183, D.longPause);
        }
        return true;
    }
    case 111: readStatus(d, 112, D.next); return true;
    case 112: waitForTransmitter(d, 112); return true;
    case 113: sendTransfer(d, kLcTxCodec, {113, 117, 114, 188}); return true;
    case 114: d.m_pairingPollCount = 0; next(d, 115); return true;
    case 115:
        d.m_codecSyncOk = 0;
        sendToReceiver(d, kLcTxCodecResult, channelNo(d), 116);
        return true;
    case 116: {
        if ((r = awaitReply(d, 116, D.poll)) == 0)
            return true;
        if (r == 1) {
            arm(d, 183, D.longPause);
            return true;
        }
        const std::uint8_t busy = ch->codecResult[0], result = ch->codecResult[1];
        if (busy == 1) {
            if (++d.m_pairingPollCount < 6)
                arm(d, 115, D.resultPoll);
            else
                next(d, 117);
        } else if (busy != 0) {
            next(d, 117);
        } else if (result == 1) {
            d.m_codecSyncOk = 1;
            d.m_statusPollCount = 0;
            next(d, 117);
        } else {
            arm(d, 117, D.longPause);
        }
        return true;
    }
    case 117: readStatus(d, 118, D.next); return true;
    case 118: waitForTransmitter(d, 118); return true;
    case 183: readStatus(d, 184, D.itemWait); return true;
    case 184: step184(d); return true;
    case 185: case 186:
        r = d.PowerSaveStep(step, kAsleep, channelNo(d));
        if (r != 0)
            restoreIfHeld(d);
        if (r == 3) {
            // PowerSaveStep has moved the channel index on; go on from the channel it was.
            d.m_currentChannelIndex = d.m_currentChannelIndex == 0 ? 1 : 0;
        }
        if (r == 2 || r == 3)
            nextChannel(d, false);
        else if (r == 1)
            nextChannel(d, true);
        return true;
    case 187:
        if (d.engine().Result() != kLinkDone) {
            if (d.m_retryCount++ <= 2) {
                arm(d, 187, D.itemPause);
                return true;
            }
            d.m_retryCount = 0;
            nextChannel(d, true);
            return true;
        }
        nextChannel(d, false);
        return true;
    case 188: step188(d); return true;
    case 198: sharedWait(d); return true;
    }
    if (const Item* i = itemOf(step)) {
        itemStep(d, *i, step);
        return true;
    }
    return encryptionSteps(d, step);
}

// ---- Restore pass ----

// Steps 190 (CH1) and 193 (CH2) after the status read of 189.
void restoreDecision(CLoadSettings& d, int channel)
{
    const LoadDelays& D = loadDelays();
    const int after = channel == 1 ? 193 : 196;
    if (!chosen(d, channel)) {
        arm(d, after, channel == 1 ? D.longPause : D.next);
        return;
    }
    if (channel == 2)
        d.UpdateProgress(4, ++d.m_progressCount);
    const ChannelRecord* ch = channel == 1 ? d.m_ch1 : d.m_ch2;
    std::uint8_t& restored = d.m_powerSaveRestored[slotOf(d, channel)];
    if (markByte(d, channel, 3) & rxmark::TxType) {
        restored = 1;
        arm(d, after, D.longPause);
    } else if (!linked(ch) || state(ch) != 0) {
        restored = 0;
        arm(d, after, D.longPause);
    } else {
        restored = 1;
        arm(d, channel == 1 ? 191 : 194, D.longPause);
    }
}

bool restorePass(CLoadSettings& d, int step)
{
    int r = 0;
    switch (step) {
    case 189:
        d.SelectCurrentReceiver();
        readStatus(d, 190, loadDelays().next);
        return true;
    case 190:
        if ((r = awaitReply(d, 190, loadDelays().next)) == 1) {
            fail(d, "TID_DEZ_SETTING_TWO_CHECK");
            restoreIfHeld(d);
            next(d, 197);
        } else if (r == 2) {
            restoreDecision(d, 1);
        }
        return true;
    case 191: case 192: case 194: case 195: {
        const int channel = step < 193 ? 1 : 2;
        r = d.PowerSaveStep(step, d.m_initialPowerSave[slotOf(d, channel)], channel);
        if (r == 2 || r == 5)
            next(d, channel == 1 ? 193 : 196);
        else if (r == 1)
            next(d, 197);
        return true;
    }
    case 193: restoreDecision(d, 2); return true;
    case 196: {
        const int result = d.engine().Result();
        if (result != kLinkDone && result != kLinkRefused && !d.m_error) {
            fail(d, "TID_DEZ_SETTING_TWO_CHECK");
            restoreIfHeld(d);
            next(d, CLoadSettings::kStepFailed);
            return true;
        }
        d.m_error = 0;
        restoreIfHeld(d);
        next(d, 197);
        return true;
    }
    case 197: {
        restoreIfHeld(d);
        if (d.SelectCurrentReceiver()) {
            for (int c = 1; c <= 2; ++c) {
                if (d.m_powerSaveRestored[slotOf(d, c)]) {
                    setMark(d, c, 3, rxmark::TxPowerSave, false);
                } else if (chosen(d, c)) {
                    setMark(d, c, 3, rxmark::TxPowerSave, true);
                    (c == 1 ? d.m_allCh1PowerSaveRestored : d.m_allCh2PowerSaveRestored) = 0;
                }
            }
        }
        d.UpdateProgress(4, ++d.m_progressCount);
        if (++d.m_currentIndex < g_receiverCount) {
            next(d, 189);
            return true;
        }
        d.m_currentIndex = d.m_currentChannelIndex = 0;
        if (d.m_allTransmittersApplied && d.m_allEncryptionApplied && d.m_allCh1PowerSaveRestored
            && d.m_allCh2PowerSaveRestored) {
            d.SetStatusText(QStringLiteral("The process of loading settings is finished."));
            next(d, CLoadSettings::kStepLoaded);
        } else {
            d.m_summaryText += notAppliedText();
            next(d, CLoadSettings::kStepFailed);
        }
        return true;
    }
    }
    return false;
}

} // namespace

bool RunTransmitterPhaseStep(CLoadSettings& d, int step)
{
    if (step >= 92 && step <= 100)
        return sleepPass(d, step);
    if ((step >= 101 && step <= 188) || step == 198)
        return loadPass(d, step);
    if (step >= 189 && step <= 197)
        return restorePass(d, step);
    return false;
}
