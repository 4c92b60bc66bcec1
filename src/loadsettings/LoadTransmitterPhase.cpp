// The transmitter phase of modes 1 and 2: a sleep pass, the load pass
// (wake, group/channel and codec to the transmitter, its eight settings,
// encryption and secure key, marks, back to sleep) and a restore pass.
// A transmitter is reached only through its receiver channel; every status
// read is undone once judged, so the records keep the stored values.
#include "loadsettings/LoadAllSequence.h"
#include "loadsettings/LoadTransmitterSecureKey.h"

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
using namespace loadtx;

namespace {

constexpr int kAwake = 1;
constexpr int kAsleep = 3;
constexpr std::uint16_t kRfCompared = 0xF3FF; // bits 10-11 are not the transmitter's

// Stored values of the current channel, taken at LoadTake.
enum Stored : std::size_t { SLcf, SInput, SSg, SLock, SAtt, SPhantom, SEnc, SCodec, SBand, SRfLo, SRfHi };

} // namespace

namespace loadtx {

int channelNo(const LoadRun& d) { return d.m_at.currentChannelIndex == 0 ? 1 : 2; }
ChannelRecord* chan(const LoadRun& d) { return channelNo(d) == 1 ? d.m_device.m_ch1 : d.m_device.m_ch2; }
std::uint8_t state(const ChannelRecord* ch) { return ch ? ch->transmitterStatus.status0 & 0x0F : 1; }
std::uint8_t family(const ChannelRecord* ch) { return ch ? ch->transmitterStatus.status0 >> 4 : 0; }
bool linked(const ChannelRecord* ch) { return ch && ch->transmitterStatus.rfRemoteState == 1; }
bool infoFlag(const ChannelRecord* ch) { return ch && ch->transmitterStatus.status3 != 0; }
std::uint8_t& markByte(LoadRun& d, int channel, int k)
{
    return d.m_device.m_currentReceiver->compareMarks[rxmark::channelByte(channel, k)];
}
void setMark(LoadRun& d, int channel, int k, std::uint8_t bit, bool on)
{
    std::uint8_t& b = markByte(d, channel, k);
    b = on ? std::uint8_t(b | bit) : std::uint8_t(b & ~bit);
}


void restoreIfHeld(LoadRun& d)
{
    if (d.m_device.m_saved.valid)
        d.m_device.RestoreCurrentReceiver();
}

// To read status: back up, then a status request to the receiver at the current index.
void readStatus(LoadRun& d, int waitStep, std::uint32_t delay)
{
    d.m_device.BackupCurrentReceiver();
    d.SendTableRequest(kLcStatus, kDestReceiver, true, 0);
    arm(d, waitStep, delay);
}

void fail(LoadRun& d, const char* label)
{
    d.AppendFailure(d.TableDestination(kDestReceiver), label);
    d.m_verdict.error = 1;
}

} // namespace loadtx

namespace {

// Mode 2 loads only the chosen transmitters.
bool chosen(LoadRun& d, int channel)
{
    if (!isSelection(d))
        return true;
    if (d.m_at.currentIndex < 0 || d.m_at.currentIndex >= LoadCheckTable::kReceivers)
        return false;
    const ReceiverLoadChecks& c = checks(d).byReceiverIndex[d.m_at.currentIndex];
    return (channel == 1 ? c.ch1 : c.ch2) != 0;
}

// ---- Sleep pass ----

// SleepReadWait (CH1) and SleepCh2Decision (CH2) after the status read.
void sleepDecision(LoadRun& d, int channel)
{
    ChannelRecord* ch = channel == 1 ? d.m_device.m_ch1 : d.m_device.m_ch2;
    std::uint8_t& slept = d.m_tx.sleptTransmitters[slotOf(d, channel)];
    const int done = channel == 1 ? SleepCh2Decision : SleepNext;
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
        next(d, channel == 1 ? SleepCh2Decision : SleepCheck);
        return;
    }
    slept = 1;
    next(d, channel == 1 ? SleepCh1 : SleepCh2);
}

bool sleepPass(LoadRun& d, int step)
{
    switch (step) {
    case SleepRead:
        d.m_device.SelectCurrentReceiver();
        readStatus(d, SleepReadWait, loadDelays().next);
        return true;
    case SleepReadWait: {
        const Reply reply = awaitReply(d, SleepReadWait, loadDelays().next);
        if (reply == Reply::Failed) {
            fail(d, "TID_DEZ_SETTING_TWO_CHECK");
            next(d, SleepNext);
        } else if (reply == Reply::Ok) {
            sleepDecision(d, 1);
        }
        return true;
    }
    case SleepCh1: case SleepCh1Wait: case SleepCh2: case SleepCh2Wait: {
        const int channel = step < SleepCh2Decision ? 1 : 2;
        const int r = d.powerSave().Step(step, kAsleep, channel);
        if (r == 2 || r == 5) {
            d.m_device.RestoreCurrentReceiver();
            next(d, channel == 1 ? SleepCh2Decision : SleepCheck);
        } else if (r == 1) {
            next(d, SleepNext);
        }
        return true;
    }
    case SleepCh2Decision: sleepDecision(d, 2); return true;
    case SleepCheck: {
        const int r = d.engine().Result();
        if (r != kLinkDone && r != kLinkRefused) {
            fail(d, "TID_DEZ_SETTING_TWO_CHECK");
            restoreIfHeld(d);
            next(d, LoadRun::kStepFailed);
        } else {
            next(d, SleepNext);
        }
        return true;
    }
    case SleepNext:
        restoreIfHeld(d);
        d.m_verdict.error = 0;
        d.UpdateProgress(2, ++d.m_counts.progressCount);
        if (++d.m_at.currentIndex < g_receiverCount) {
            next(d, SleepRead);
        } else {
            d.m_at.currentIndex = d.m_at.currentChannelIndex = 0;
            d.m_verdict.allTransmittersApplied = 1;
            d.m_counts.progressCount = 0;
            arm(d, LoadTake, loadDelays().longPause);
        }
        return true;
    }
    return false;
}

// ---- Load pass ----

void toRestorePass(LoadRun& d, bool fromSkip)
{
    d.m_at.currentIndex = d.m_at.currentChannelIndex = 0;
    if (!fromSkip)
        d.UpdateProgress(3, d.m_counts.progressCount++);
    d.SetStatusText(QStringLiteral("Now finalizing loading settings process..."));
    d.m_counts.progressCount = 0;
    if (fromSkip)
        d.UpdateProgress(4, 0);
    arm(d, RestoreRead, fromSkip ? loadDelays().poll : loadDelays().next);
}

void loadTake(LoadRun& d)
{
    const bool single = singleTransmitter(d);
    if (single) {
        d.m_at.currentIndex = receiverIndexOf(target());
        d.m_at.currentChannelIndex = g_loadTargetChannel == 0 ? 0 : 1;
    }
    if (isSelection(d)) {
        const bool c1 = chosen(d, 1), c2 = chosen(d, 2);
        if (!c1 && !c2) {
            if (++d.m_at.currentIndex < g_receiverCount)
                next(d, LoadTake);
            else
                toRestorePass(d, true);
            return;
        }
        if (c1 != c2)
            d.m_at.currentChannelIndex = c1 ? 0 : 1;
    }
    d.m_device.SelectCurrentReceiver();
    ChannelRecord* ch = chan(d);
    if (!d.m_device.m_currentReceiver || !ch) {
        next(d, ReceiverDone);
        return;
    }
    d.m_counts.retryCount = 0;
    d.m_verdict.gpChSyncOk = d.m_verdict.codecSyncOk = 1;
    const TransmitterSettingsBlock& t = ch->transmitterSettings;
    auto& v = d.m_tx.storedTransmitterValues;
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
    d.m_tx.storedTransmitterName = AnsiFieldToString(16, t.transmitterName);
    d.SetStatusText(QStringLiteral("Now loading settings of \"")
                    + deviceName(d, d.m_device.m_currentReceiver->receiverBlock.name, d.m_device.m_currentReceiver->address)
                    + (channelNo(d) == 1 ? QStringLiteral("[CH-1]") : QStringLiteral("[CH-2]"))
                    + QStringLiteral("\"'s transmitter..."));
    if (single)
        d.SetProgressPosition(50);
    else
        d.UpdateProgress(3, d.m_counts.progressCount++);
    if (markByte(d, channelNo(d), 3) & rxmark::TxType) {
        next(d, ChannelDone);
    } else if (d.m_tx.sleptTransmitters[slotOf(d, channelNo(d))]) {
        d.powerSave().Restart();
        d.m_device.BackupCurrentReceiver();
        arm(d, Wake, loadDelays().poll);
    } else {
        arm(d, Encryption, loadDelays().poll);
    }
}

std::uint16_t storedRf(const LoadRun& d)
{
    return std::uint16_t(d.m_tx.storedTransmitterValues[SRfLo] | (d.m_tx.storedTransmitterValues[SRfHi] << 8));
}

bool storedNameIsNoData(const LoadRun& d)
{
    return d.m_tx.storedTransmitterName == QLatin1String("<NO DATA>")
        || d.m_tx.storedTransmitterName == QLatin1String("NO DATA");
}

// One transmitter setting: its steps, gate, comparison, how the stored value
// goes into the record, the command and what its failure does.
struct Item {
    int first;           // five steps from here
    int command;         // command table index
    const char* label;
    bool failToMarks;    // failure goes to MarksRead after 2000 ms (else ReceiverDone)
    // Pauses: before the set's reply is looked at, before the confirming
    // read, before a retry (the RF power's are longer, the ATT reads later).
    enum class Pace { Normal, Att, RfPower } pace;
};

const Item kItems[] = {
    {ItemLcf, kLcTxLcf, "TID_CHECKD_TX_LCF_SEND", false, Item::Pace::Normal},
    {ItemInputLevel, kLcTxInputLevel, "TID_CHECKD_TX_INPUT_LEVEL_SEND", false, Item::Pace::Normal},
    {ItemAtt, kLcTxAtt, "TID_CHECKD_TX_ATT_SEND", true, Item::Pace::Att},
    {ItemPhantom, kLcTxPhantom, "TID_CHECKD_TX_48V_SEND", true, Item::Pace::Normal},
    {ItemName, kLcTxName, "TID_CHECKD_TX_NAME_SEND", false, Item::Pace::Normal},
    {ItemInternalSg, kLcTxInternalSg, "TID_CHECKD_TX_SG_SEND", false, Item::Pace::Normal},
    {ItemPowerLock, kLcTxPowerLock, "TID_CHECKD_TX_LOCK_SEND", false, Item::Pace::Normal},
    {ItemRfPower, kLcTxRfPower, "TID_CHECKD_TX_RFPOWER_SEND", true, Item::Pace::RfPower},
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

int nextItem(const Item& i) { return i.first == ItemRfPower ? Encryption : i.first + 5; }

bool skipped(LoadRun& d, const Item& i)
{
    const ChannelRecord* ch = chan(d);
    switch (i.first) {
    case ItemInputLevel: case ItemName: case ItemInternalSg: case ItemPowerLock: return !infoFlag(ch);
    case ItemAtt: return d.m_tx.storedTransmitterValues[SInput] != 1;
    case ItemPhantom: return d.m_tx.storedTransmitterValues[SPhantom] < 16;
    }
    return false;
}

// The reported value (now in the record) equals the stored one, or the item does not apply.
bool settled(LoadRun& d, const Item& i)
{
    const ChannelRecord* ch = chan(d);
    const TransmitterSettingsBlock& t = ch->transmitterSettings;
    const auto& v = d.m_tx.storedTransmitterValues;
    const bool ready = linked(ch) && state(ch) == 0 && infoFlag(ch);
    switch (i.first) {
    case ItemLcf: return t.lcf == v[SLcf];
    case ItemInputLevel: return !ready || (t.inputLevel >> 4) == v[SInput];
    case ItemAtt: return t.att == v[SAtt];
    case ItemPhantom: return (t.phantomSwitch >> 4) == (v[SPhantom] >> 4);
    case ItemName: {
        if (!ready || storedNameIsNoData(d))
            return true;
        char stored[16] = {};
        platform::stringToAnsiField(d.m_tx.storedTransmitterName, stored, 16);
        return std::memcmp(stored, t.transmitterName, 16) == 0;
    }
    case ItemInternalSg: return !ready || ((t.switches >> 2) & 1) == v[SSg];
    case ItemPowerLock: return !ready || ((t.switches >> 1) & 1) == v[SLock];
    case ItemRfPower: return (t.rfPower & kRfCompared) == (storedRf(d) & kRfCompared);
    }
    return true;
}

// The stored value into the record before the set (the link sends the record's).
void writeStored(LoadRun& d, const Item& i)
{
    std::lock_guard lock(d.m_lock);
    TransmitterSettingsBlock& t = chan(d)->transmitterSettings;
    const auto& v = d.m_tx.storedTransmitterValues;
    switch (i.first) {
    case ItemLcf: t.lcf = v[SLcf]; break;
    case ItemInputLevel: t.inputLevel = std::uint8_t((v[SInput] << 4) | (t.inputLevel & 0x0F)); break;
    case ItemAtt: t.att = v[SAtt]; break;
    case ItemPhantom: t.phantomSwitch = std::uint8_t((v[SPhantom] & 0xF0) | (t.phantomSwitch & 0x0F)); break;
    case ItemName: platform::stringToAnsiField(d.m_tx.storedTransmitterName, t.transmitterName, 16); break;
    case ItemInternalSg: t.switches = std::uint8_t((t.switches & ~0x04) | (v[SSg] << 2)); break;
    case ItemPowerLock: t.switches = std::uint8_t((t.switches & ~0x02) | (v[SLock] << 1)); break;
    case ItemRfPower: t.rfPower = std::uint16_t((t.rfPower & ~kRfCompared) | (storedRf(d) & kRfCompared)); break;
    }
}

void itemFailed(LoadRun& d, const Item& i, const char* label)
{
    d.AppendFailure(d.TableDestination(kDestReceiver), label);
    d.m_verdict.error = 1;
    restoreIfHeld(d);
    d.m_counts.retryCount = 0;
    if (i.failToMarks)
        arm(d, MarksRead, loadDelays().longPause);
    else
        next(d, ReceiverDone);
}

// The five steps of an item, from its first.
enum ItemPart : int { ItemRead, ItemCompare, ItemSet, ItemSetWait, ItemConfirm };

void itemStep(LoadRun& d, const Item& i, int step)
{
    const LoadDelays& D = loadDelays();
    const int k = step - i.first;
    const int ch = channelNo(d);
    switch (k) {
    case ItemRead:
        if (skipped(d, i)) {
            next(d, nextItem(i));
            return;
        }
        readStatus(d, i.first + ItemCompare, D.next);
        return;
    case ItemCompare: {
        const Reply reply = awaitReply(d, step, D.poll);
        if (reply == Reply::Failed) {
            itemFailed(d, {i.first, i.command, i.label, false, i.pace}, "TID_CHECKD_RXSTATUS_REQUEST");
        } else if (reply == Reply::Ok) {
            const bool done = settled(d, i);
            d.m_device.RestoreCurrentReceiver();
            next(d, done ? nextItem(i) : i.first + ItemSet);
        }
        return;
    }
    case ItemSet:
        if (i.first == ItemAtt && d.m_tx.storedTransmitterValues[SInput] != 1) {
            next(d, nextItem(i));
            return;
        }
        writeStored(d, i);
        d.SendTableRequest(i.command, kDestReceiver, true, ch);
        d.m_tx.confirmReadSent = 0;
        arm(d, i.first + ItemSetWait, sendWait(i));
        return;
    case ItemSetWait: {
        const Reply reply = awaitReply(d, step, D.poll);
        if (reply == Reply::Pending)
            return;
        const int result = d.engine().Result();
        if (result != kLinkDone && result != kLinkRefused) {
            if (i.first == ItemRfPower)
                d.m_failureNote += QStringLiteral("CH-%1 : TID_CHECKD_TX_RFPOWER_SEND failed\n").arg(ch);
            itemFailed(d, i, i.label);
            return;
        }
        d.m_tx.confirmReadSent = 0;
        arm(d, i.first + ItemConfirm, confirmWait(i));
        return;
    }
    case ItemConfirm: {
        if (!d.m_tx.confirmReadSent) {
            d.m_tx.confirmReadSent = 1;
            readStatus(d, i.first + ItemConfirm, D.next);
            return;
        }
        const Reply reply = awaitReply(d, step, D.poll);
        if (reply == Reply::Pending)
            return;
        d.m_tx.confirmReadSent = 0;
        if (reply == Reply::Failed) {
            if (i.first == ItemRfPower) {
                d.m_failureNote += QStringLiteral("CH-%1 : TID_CHECKD_RXSTATUS_RFPOWER_REQUEST2 failed\n").arg(ch);
                itemFailed(d, i, i.label);
            } else {
                itemFailed(d, {i.first, i.command, i.label, false, i.pace}, "TID_CHECKD_RXSTATUS_REQUEST");
            }
            return;
        }
        const bool done = settled(d, i);
        d.m_device.RestoreCurrentReceiver();
        if (done) {
            d.m_counts.retryCount = 0;
            next(d, nextItem(i));
            return;
        }
        ++d.m_counts.retryCount;
        if (ch == 1) {
            // CH1: the set again, at most three times.
            if (d.m_counts.retryCount <= 3) {
                arm(d, i.first + ItemSet, retryWait(i));
                return;
            }
        } else if (d.m_counts.retryCount < 45) {
            // CH2: read again; every 15th read sends the set again.
            if (d.m_counts.retryCount % 15 == 0)
                arm(d, i.first + ItemSet, retryWait(i));
            else
                arm(d, i.first + ItemConfirm, retryWait(i));
            return;
        }
        d.m_counts.retryCount = 0;
        next(d, nextItem(i));
        return;
    }
    }
}

// The shared wait of the group/channel and codec transfers.
void sharedWait(LoadRun& d)
{
    const LoadDelays& D = loadDelays();
    const Reply reply = awaitReply(d, TransferWait, D.poll);
    if (reply == Reply::Pending)
        return;
    const auto& w = d.m_tx.transmitterWait; // re-send, on-rejected, on-success, on-failure
    const int result = d.engine().Result();
    if (result == kLinkDone) {
        d.m_counts.retryCount = 0;
        arm(d, w[2], D.poll);
    } else if (result == kLinkRefused) {
        if (d.m_counts.retryCount > 2) {
            d.m_counts.retryCount = 0;
            arm(d, w[1], D.poll);
        } else {
            ++d.m_counts.retryCount;
            arm(d, w[0], D.itemPause);
        }
    } else {
        fail(d, "TID_TX_RECEIVE_CHECK");
        arm(d, w[3], D.poll);
    }
}

void sendTransfer(LoadRun& d, int command, std::array<int, 4> continuation)
{
    d.SendTableRequest(command, kDestReceiver, true, channelNo(d));
    d.m_tx.transmitterWait = continuation;
    next(d, TransferWait);
}

// GpChStatusWait and SettingsStatusWait: the transmitter reports its settings.
void waitForTransmitter(LoadRun& d, int step)
{
    const LoadDelays& D = loadDelays();
    const Reply reply = awaitReply(d, step, D.poll);
    if (reply == Reply::Pending)
        return;
    if (reply == Reply::Failed) {
        fail(d, "TID_DEZ_SETTING_TWO_CHECK");
        restoreIfHeld(d);
        next(d, ReceiverDone);
        return;
    }
    const ChannelRecord* ch = chan(d);
    ++d.m_counts.statusPollCount;
    const bool reported = ch->transmitterSettings.batteryValid != 0 && state(ch) != 1;
    if (d.m_counts.statusPollCount <= 19 && !reported) {
        d.m_device.RestoreCurrentReceiver();
        arm(d, step - 1, D.powerSaveRead);
        return;
    }
    if (step == GpChStatusWait) {
        const bool codec = linked(ch) && state(ch) == 0 && ch->transmitterStatus.status21[3] >= 2
                           && (family(ch) == 1 || ch->transmitterStatus.status21[4] >= 2);
        d.m_device.RestoreCurrentReceiver();
        next(d, codec ? CodecTransfer : SettingsStatus);
        return;
    }
    d.m_device.RestoreCurrentReceiver();
    d.m_counts.retryCount = 0;
    arm(d, ItemLcf, D.powerSaveRead);
}


// ---- Marks, back to sleep, next channel ----

void marksReadWait(LoadRun& d)
{
    const Reply reply = awaitReply(d, MarksReadWait, loadDelays().poll);
    if (reply == Reply::Pending)
        return;
    if (reply == Reply::Failed) {
        fail(d, "TID_DEZ_SETTING_TWO_CHECK");
        restoreIfHeld(d);
        next(d, ReceiverDone);
        return;
    }
    const ChannelRecord* ch = chan(d);
    const TransmitterSettingsBlock& t = ch->transmitterSettings;
    const auto& v = d.m_tx.storedTransmitterValues;
    const int c = channelNo(d);
    setMark(d, c, 3, rxmark::TxLcf, t.lcf != v[SLcf]);
    setMark(d, c, 3, rxmark::TxInputLevel, (t.inputLevel >> 4) != v[SInput]);
    {
        char stored[16] = {};
        platform::stringToAnsiField(d.m_tx.storedTransmitterName, stored, 16);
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
        d.m_verdict.allEncryptionApplied = 0;
    setMark(d, c, 4, rxmark::TxCodecMode, false);
    if (!d.m_verdict.gpChSyncOk)
        setMark(d, c, 0, rxmark::Group, true);
    const int model = d.m_device.m_currentReceiver->modelCode;
    if (model == kModelDezM08CK || model == kModelDezH07CK) {
        if (!d.m_verdict.codecSyncOk)
            setMark(d, c, 0, rxmark::CodecMode, true);
        setMark(d, c, 0, rxmark::ChBand, ch->channelStatus.band != v[SBand]);
    }
    d.m_device.RestoreCurrentReceiver();
    if (d.m_tx.sleptTransmitters[slotOf(d, c)]) {
        // The power-save reads overwrite the records: keep the stored ones.
        d.m_device.BackupCurrentReceiver();
        next(d, BackToSleep);
    } else {
        next(d, ChannelDone);
    }
}

// After a channel: CH1 goes on to CH2 (in mode 2 only when it was chosen), CH2 to the next receiver.
void nextChannel(LoadRun& d, bool failed)
{
    if (channelNo(d) == 1 && chosen(d, 2)) {
        d.m_at.currentChannelIndex = 1;
        arm(d, LoadTake, loadDelays().poll);
        return;
    }
    if (channelNo(d) == 2 && failed)
        d.m_verdict.error = 1;
    d.m_at.currentChannelIndex = 0;
    next(d, ReceiverDone);
}

void receiverDone(LoadRun& d)
{
    restoreIfHeld(d);
    const int result = d.engine().Result();
    if (result != kLinkDone && !d.m_verdict.error) {
        fail(d, "TID_DEZ_SETTING_TWO_CHECK");
        next(d, LoadRun::kStepFailed);
        return;
    }
    // A failed transaction of this receiver's load counts as not applied.
    if (d.m_verdict.error)
        d.m_verdict.allTransmittersApplied = 0;
    d.m_verdict.error = 0;
    if (d.m_device.SelectCurrentReceiver()) {
        const std::uint8_t* m = d.m_device.m_currentReceiver->compareMarks;
        const bool ch1 = chosen(d, 1) && (m[rxmark::channelByte(1, 3)] || m[rxmark::channelByte(1, 4)]);
        const bool ch2 = chosen(d, 2) && (m[rxmark::channelByte(2, 3)] || m[rxmark::channelByte(2, 4)]);
        if (ch1 || ch2)
            d.m_verdict.allTransmittersApplied = 0;
    }
    d.m_at.currentChannelIndex = 0;
    if (++d.m_at.currentIndex < g_receiverCount)
        arm(d, LoadTake, loadDelays().poll);
    else
        toRestorePass(d, false);
}

// What a transfer's result read says: (busy, result) in the channel record,
// busy 1 read again up to six times, result 1 the transmitter took it.
enum class TransferResult { Pending, Failed, GaveUp, Rejected, Taken, NotTaken };
constexpr int kBusyResultReads = 6;

TransferResult awaitTransferResult(LoadRun& d, int self, int request, const std::uint8_t (&reported)[2],
                                   std::uint8_t& syncOk)
{
    const LoadDelays& D = loadDelays();
    const Reply reply = awaitReply(d, self, D.poll);
    if (reply == Reply::Pending)
        return TransferResult::Pending;
    if (reply == Reply::Failed)
        return TransferResult::Failed;
    if (reported[0] == 1) {
        if (++d.m_counts.pairingPollCount >= kBusyResultReads)
            return TransferResult::GaveUp;
        arm(d, request, D.resultPoll);
        return TransferResult::Pending;
    }
    if (reported[0] != 0)
        return TransferResult::Rejected;
    if (reported[1] != 1)
        return TransferResult::NotTaken;
    syncOk = 1;
    d.m_counts.statusPollCount = 0;
    return TransferResult::Taken;
}

// The group/channel and codec transfers to the transmitter, and its report.
bool transferSteps(LoadRun& d, int step)
{
    const LoadDelays& D = loadDelays();
    ChannelRecord* ch = chan(d);
    switch (step) {
    case GpChTransfer:
        sendTransfer(d, kLcTxGpCh, {GpChTransfer, Encryption, GpChTransferDone, ReceiverDone});
        return true;
    case GpChTransferDone: d.m_counts.pairingPollCount = 0; next(d, GpChResult); return true;
    case GpChResult:
        d.m_verdict.gpChSyncOk = 0;
        sendToReceiver(d, kLcTxGpChResult, channelNo(d), GpChResultWait);
        return true;
    case GpChResultWait:
        switch (awaitTransferResult(d, GpChResultWait, GpChResult, ch->gpChResult, d.m_verdict.gpChSyncOk)) {
        case TransferResult::Pending: return true;
        case TransferResult::Failed:
        case TransferResult::Rejected: arm(d, MarksRead, D.longPause); return true;
        case TransferResult::GaveUp: arm(d, Encryption, D.longPause); return true;
        case TransferResult::Taken: {
            const int model = d.m_device.m_currentReceiver->modelCode;
            arm(d, model == kModelDezM08CK || model == kModelDezH07CK ? GpChStatus : SettingsStatus, D.powerSaveRead);
            return true;
        }
        case TransferResult::NotTaken: arm(d, ch->gpChResult[1] <= 4 ? Encryption : MarksRead, D.longPause); return true;
        }
        return true;
    case GpChStatus: readStatus(d, GpChStatusWait, D.next); return true;
    case GpChStatusWait: waitForTransmitter(d, GpChStatusWait); return true;
    case CodecTransfer:
        sendTransfer(d, kLcTxCodec, {CodecTransfer, SettingsStatus, CodecTransferDone, ReceiverDone});
        return true;
    case CodecTransferDone: d.m_counts.pairingPollCount = 0; next(d, CodecResult); return true;
    case CodecResult:
        d.m_verdict.codecSyncOk = 0;
        sendToReceiver(d, kLcTxCodecResult, channelNo(d), CodecResultWait);
        return true;
    case CodecResultWait:
        switch (awaitTransferResult(d, CodecResultWait, CodecResult, ch->codecResult, d.m_verdict.codecSyncOk)) {
        case TransferResult::Pending: return true;
        case TransferResult::Failed: arm(d, MarksRead, D.longPause); return true;
        case TransferResult::GaveUp:
        case TransferResult::Rejected:
        case TransferResult::Taken: next(d, SettingsStatus); return true;
        case TransferResult::NotTaken: arm(d, SettingsStatus, D.longPause); return true;
        }
        return true;
    case SettingsStatus: readStatus(d, SettingsStatusWait, D.next); return true;
    case SettingsStatusWait: waitForTransmitter(d, SettingsStatusWait); return true;
    }
    return false;
}

bool loadPass(LoadRun& d, int step)
{
    const LoadDelays& D = loadDelays();
    if (step != LoadTake && step != ReceiverDone && !chan(d))
        return false;
    if (step >= GpChTransfer && step <= SettingsStatusWait)
        return transferSteps(d, step);
    int r = 0;
    switch (step) {
    case LoadTake: loadTake(d); return true;
    case Wake: case WakeWait:
        r = d.powerSave().Step(step, kAwake, channelNo(d));
        if (r == 2 || r == 5) {
            d.m_device.RestoreCurrentReceiver();
            next(d, r == 2 ? GpChTransfer : Encryption);
        } else if (r == 1) {
            next(d, ReceiverDone);
        }
        return true;
    case MarksRead: readStatus(d, MarksReadWait, D.itemWait); return true;
    case MarksReadWait: marksReadWait(d); return true;
    case BackToSleep: case BackToSleepWait:
        r = d.powerSave().Step(step, kAsleep, channelNo(d));
        if (r != 0)
            restoreIfHeld(d);
        if (r == 3) {
            // The power-save step has moved the channel index on; go on from the channel it was.
            d.m_at.currentChannelIndex = d.m_at.currentChannelIndex == 0 ? 1 : 0;
        }
        if (r == 2 || r == 3)
            nextChannel(d, false);
        else if (r == 1)
            nextChannel(d, true);
        return true;
    case ChannelDone:
        if (d.engine().Result() != kLinkDone) {
            if (d.m_counts.retryCount++ <= 2) {
                arm(d, ChannelDone, D.itemPause);
                return true;
            }
            d.m_counts.retryCount = 0;
            nextChannel(d, true);
            return true;
        }
        nextChannel(d, false);
        return true;
    case ReceiverDone: receiverDone(d); return true;
    case TransferWait: sharedWait(d); return true;
    }
    if (const Item* i = itemOf(step)) {
        itemStep(d, *i, step);
        return true;
    }
    return encryptionSteps(d, step);
}

// ---- Restore pass ----

// RestoreReadWait (CH1) and RestoreCh2Decision (CH2) after the status read of RestoreRead.
void restoreDecision(LoadRun& d, int channel)
{
    const LoadDelays& D = loadDelays();
    const int after = channel == 1 ? RestoreCh2Decision : RestoreCheck;
    if (!chosen(d, channel)) {
        arm(d, after, channel == 1 ? D.longPause : D.next);
        return;
    }
    if (channel == 2)
        d.UpdateProgress(4, ++d.m_counts.progressCount);
    const ChannelRecord* ch = channel == 1 ? d.m_device.m_ch1 : d.m_device.m_ch2;
    std::uint8_t& restored = d.m_tx.powerSaveRestored[slotOf(d, channel)];
    if (markByte(d, channel, 3) & rxmark::TxType) {
        restored = 1;
        arm(d, after, D.longPause);
    } else if (!linked(ch) || state(ch) != 0) {
        restored = 0;
        arm(d, after, D.longPause);
    } else {
        restored = 1;
        arm(d, channel == 1 ? RestoreCh1 : RestoreCh2, D.longPause);
    }
}

bool restorePass(LoadRun& d, int step)
{
    int r = 0;
    Reply reply = Reply::Pending;
    switch (step) {
    case RestoreRead:
        d.m_device.SelectCurrentReceiver();
        readStatus(d, RestoreReadWait, loadDelays().next);
        return true;
    case RestoreReadWait:
        if ((reply = awaitReply(d, RestoreReadWait, loadDelays().next)) == Reply::Failed) {
            fail(d, "TID_DEZ_SETTING_TWO_CHECK");
            restoreIfHeld(d);
            next(d, RestoreNext);
        } else if (reply == Reply::Ok) {
            restoreDecision(d, 1);
        }
        return true;
    case RestoreCh1: case RestoreCh1Wait: case RestoreCh2: case RestoreCh2Wait: {
        const int channel = step < RestoreCh2Decision ? 1 : 2;
        r = d.powerSave().Step(step, d.m_tx.initialPowerSave[slotOf(d, channel)], channel);
        if (r == 2 || r == 5)
            next(d, channel == 1 ? RestoreCh2Decision : RestoreCheck);
        else if (r == 1)
            next(d, RestoreNext);
        return true;
    }
    case RestoreCh2Decision: restoreDecision(d, 2); return true;
    case RestoreCheck: {
        const int result = d.engine().Result();
        if (result != kLinkDone && result != kLinkRefused && !d.m_verdict.error) {
            fail(d, "TID_DEZ_SETTING_TWO_CHECK");
            restoreIfHeld(d);
            next(d, LoadRun::kStepFailed);
            return true;
        }
        d.m_verdict.error = 0;
        restoreIfHeld(d);
        next(d, RestoreNext);
        return true;
    }
    case RestoreNext: {
        restoreIfHeld(d);
        if (d.m_device.SelectCurrentReceiver()) {
            for (int c = 1; c <= 2; ++c) {
                if (d.m_tx.powerSaveRestored[slotOf(d, c)]) {
                    setMark(d, c, 3, rxmark::TxPowerSave, false);
                } else if (chosen(d, c)) {
                    setMark(d, c, 3, rxmark::TxPowerSave, true);
                    (c == 1 ? d.m_verdict.allCh1PowerSaveRestored : d.m_verdict.allCh2PowerSaveRestored) = 0;
                }
            }
        }
        d.UpdateProgress(4, ++d.m_counts.progressCount);
        if (++d.m_at.currentIndex < g_receiverCount) {
            next(d, RestoreRead);
            return true;
        }
        d.m_at.currentIndex = d.m_at.currentChannelIndex = 0;
        if (d.m_verdict.allTransmittersApplied && d.m_verdict.allEncryptionApplied
            && d.m_verdict.allCh1PowerSaveRestored && d.m_verdict.allCh2PowerSaveRestored) {
            d.SetStatusText(QStringLiteral("The process of loading settings is finished."));
            next(d, LoadRun::kStepLoaded);
        } else {
            d.m_summaryText += notAppliedText();
            next(d, LoadRun::kStepFailed);
        }
        return true;
    }
    }
    return false;
}

} // namespace

bool RunTransmitterPhaseStep(LoadRun& d, int step)
{
    if (step >= SleepRead && step <= SleepNext)
        return sleepPass(d, step);
    if ((step >= LoadTake && step <= ReceiverDone) || step == TransferWait)
        return loadPass(d, step);
    if (step >= RestoreRead && step <= RestoreNext)
        return restorePass(d, step);
    return false;
}
