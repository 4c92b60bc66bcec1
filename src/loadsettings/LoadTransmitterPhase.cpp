// The transmitter phase of modes 1 and 2: a sleep pass, the load pass
// (wake, group/channel and codec to the transmitter, its eight settings,
// encryption and secure key, marks, back to sleep) and a restore pass.
// A transmitter is reached only through its receiver channel; every status
// read is undone once judged, so the records keep the stored values.
#include "loadsettings/LoadTransmitterPhase.h"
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

// The low four bits of status0 are the state and the high four the family: 0x10 is family 1 in
// state 0. Without a record the state is 1, which waitForTransmitter takes as not reported yet.
std::uint8_t state(const ChannelRecord* ch) { return ch ? ch->transmitterStatus.status0 & 0x0F : 1; }
std::uint8_t family(const ChannelRecord* ch) { return ch ? ch->transmitterStatus.status0 >> 4 : 0; }
bool linked(const ChannelRecord* ch) { return ch && ch->transmitterStatus.rfRemoteState == 1; }
bool infoFlag(const ChannelRecord* ch) { return ch && ch->transmitterStatus.status3 != 0; }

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

// What a transfer's result read says: (busy, result) in the channel record,
// busy 1 read again up to six times, result 1 the transmitter took it.
enum class TransferResult { Pending, Failed, GaveUp, Rejected, Taken, NotTaken };

} // namespace loadtx

namespace {

// The items run in the order of their step numbers, through nextItem, and not in the order of
// these rows. Rows with true still have the channel's marks judged after a failed set.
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

// The five steps of an item, from its first.
enum ItemPart : int { ItemRead, ItemCompare, ItemSet, ItemSetWait, ItemConfirm };

constexpr int kBusyResultReads = 6;

} // namespace

// Mode 2 loads only the chosen transmitters.
bool LoadTransmitterPhase::chosen(int channel)
{
    // A load that is not a selection takes both channels; in a selection, a receiver index outside
    // the check table chooses nothing.
    if (!isSelection())
        return true;
    if (d.At().Receiver() < 0 || d.At().Receiver() >= LoadCheckTable::kReceivers)
        return false;
    const ReceiverLoadChecks& c = checks().byReceiverIndex[d.At().Receiver()];
    return (channel == 1 ? c.ch1 : c.ch2) != 0;
}

// SleepReadWait (CH1) and SleepCh2Decision (CH2) after the status read.
void LoadTransmitterPhase::sleepDecision(int channel)
{
    // The Slept flag set here decides later whether loadTake wakes the transmitter first or goes
    // straight to Encryption, so each branch has to set it.
    ChannelRecord* ch = channel == 1 ? d.Device().Ch1() : d.Device().Ch2();
    const std::size_t slot = slotOf(channel);
    const int done = channel == 1 ? SleepCh2Decision : SleepNext;
    if (!chosen(channel)) {
        setMark(channel, 3, rxmark::TxType, false);
        d.Transmitters().SetSlept(slot, 1);
        next(done);
        return;
    }
    // A transmitter that is not linked gets the TxType mark, and a mark set earlier is kept. The
    // mark makes loadTake skip the channel and restoreDecision count its power-save mode as
    // restored.
    if (!linked(ch) || (markByte(channel, 3) & rxmark::TxType)) {
        setMark(channel, 3, rxmark::TxType, true);
        d.Transmitters().SetSlept(slot, 1);
        next(done);
        return;
    }
    // In a state other than 0 no sleep request is sent. CH2 still goes through SleepCheck, which
    // looks at the engine's last result before the next receiver.
    if (state(ch) != 0) {
        d.Transmitters().SetSlept(slot, 0);
        next(channel == 1 ? SleepCh2Decision : SleepCheck);
        return;
    }
    d.Transmitters().SetSlept(slot, 1);
    next(channel == 1 ? SleepCh1 : SleepCh2);
}

bool LoadTransmitterPhase::sleepPass(int step)
{
    switch (step) {
    case SleepRead:
        d.Device().SelectCurrentReceiver();
        readStatus(SleepReadWait, loadDelays().next);
        return true;
    case SleepReadWait: {
        const Reply reply = awaitReply(SleepReadWait, loadDelays().next);
        if (reply == Reply::Failed) {
            fail("TID_DEZ_SETTING_TWO_CHECK");
            next(SleepNext);
        } else if (reply == Reply::Ok) {
            sleepDecision(1);
        }
        return true;
    }
    case SleepCh1: case SleepCh1Wait: case SleepCh2: case SleepCh2Wait: {
        // The channel follows from the order of the step numbers, so CH1's sleep steps have to
        // stay below SleepCh2Decision.
        const int channel = step < SleepCh2Decision ? 1 : 2;
        const int r = d.powerSave().Step(step, kAsleep, channel);
        // The status reads of the power-save transaction have changed the record, so it is
        // restored before CH2 is looked at or the check runs.
        if (r == 2 || r == 5) {
            d.Device().RestoreCurrentReceiver();
            next(channel == 1 ? SleepCh2Decision : SleepCheck);
        } else if (r == 1) {
            next(SleepNext);
        }
        return true;
    }
    case SleepCh2Decision: sleepDecision(2); return true;
    case SleepCheck: {
        const int r = d.engine().Result();
        // A refusal is accepted, but a result other than that or done ends the whole load here,
        // not just this receiver.
        if (r != kLinkDone && r != kLinkRefused) {
            fail("TID_DEZ_SETTING_TWO_CHECK");
            restoreIfHeld();
            next(LoadRun::kStepFailed);
        } else {
            next(SleepNext);
        }
        return true;
    }
    case SleepNext:
        restoreIfHeld();
        // A failure noted for this receiver must not carry over into the next one or into the load
        // pass, where receiverDone would count it against a transmitter.
        d.Verdict().ForgetStepFailure();
        d.Progress().Advance(2);
        if (d.At().NextReceiver()) {
            next(SleepRead);
        } else {
            d.At().RewindChannels();
            m_allApplied = true;
            d.Progress().Restart();
            arm(LoadTake, loadDelays().longPause);
        }
        return true;
    }
    return false;
}

void LoadTransmitterPhase::toRestorePass(bool fromSkip)
{
    d.At().RewindChannels();
    if (!fromSkip)
        d.Progress().ShowThenCount(3);
    d.SetStatusText(QStringLiteral("Now finalizing loading settings process..."));
    d.Progress().Restart();
    if (fromSkip)
        d.Progress().Update(4, 0);
    arm(RestoreRead, fromSkip ? loadDelays().poll : loadDelays().next);
}

// Sets up one channel for the load: picks the receiver and channel, keeps the stored values, then
// chooses the way on. A channel marked TxType is done at once, one that was put to sleep is woken,
// and one not put to sleep goes straight to Encryption, without the transfers and the eight items.
void LoadTransmitterPhase::loadTake()
{
    const bool single = singleTransmitter();
    if (single) {
        d.At().TakeReceiver(receiverIndexOf(target()));
        d.At().TakeChannel(g_loadTargetChannel == 0 ? 0 : 1);
    }
    // With neither channel chosen the receiver is passed over. With just one, the channel index is
    // moved to it; with both, the index stays where it is and nextChannel brings CH2 after CH1.
    if (isSelection()) {
        const bool c1 = chosen(1), c2 = chosen(2);
        if (!c1 && !c2) {
            if (d.At().NextReceiver())
                next(LoadTake);
            else
                toRestorePass(true);
            return;
        }
        if (c1 != c2)
            d.At().TakeChannel(c1 ? 0 : 1);
    }
    d.Device().SelectCurrentReceiver();
    ChannelRecord* ch = chan();
    if (!d.Device().Receiver() || !ch) {
        next(ReceiverDone);
        return;
    }
    m_retryCount = 0;
    // Both flags start at 1 so that a channel whose transfers are not run gets no group or codec
    // mark from marksReadWait; the result requests set them to 0.
    m_gpChSyncOk = m_codecSyncOk = 1;
    const TransmitterSettingsBlock& t = ch->transmitterSettings;
    // The stored values are copied out because a status read puts the transmitter's reported
    // values into the record. settled compares against this copy, and writeStored writes from it.
    auto& v = m_storedValues;
    v.fill(0);
    v[SLcf] = t.lcf;
    // The input level is the high four bits, so 0x1F gives 1. The two switches are bits 2 and 1,
    // so 0x06 gives 1 for both.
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
    m_storedName = AnsiFieldToString(16, t.transmitterName);
    const ReceiverRecord* receiver = d.Device().Receiver();
    d.SetStatusText(QStringLiteral("Now loading settings of \"")
                    + deviceName(receiver->receiverBlock.name, receiver->address)
                    + (channelNo() == 1 ? QStringLiteral("[CH-1]") : QStringLiteral("[CH-2]"))
                    + QStringLiteral("\"'s transmitter..."));
    if (single)
        d.Progress().SetPosition(50);
    else
        d.Progress().ShowThenCount(3);
    if (markByte(channelNo(), 3) & rxmark::TxType) {
        next(ChannelDone);
    } else if (d.Transmitters().Slept(slotOf(channelNo()))) {
        // The power-save state is restarted so that no counts of an earlier transaction remain,
        // and the backup is taken before the wake's status reads change the record.
        d.powerSave().Restart();
        d.Device().BackupCurrentReceiver();
        arm(Wake, loadDelays().poll);
    } else {
        arm(Encryption, loadDelays().poll);
    }
}

// Joins the two stored bytes again: 0x34 and 0x12 give 0x1234.
std::uint16_t LoadTransmitterPhase::storedRf()
{
    return std::uint16_t(m_storedValues[SRfLo] | (m_storedValues[SRfHi] << 8));
}

// With one of these placeholder texts as the stored name, settled takes the name as done, so no
// set is sent, and marksReadWait sets no name mark.
bool LoadTransmitterPhase::storedNameIsNoData()
{
    return m_storedName == QLatin1String("<NO DATA>")
        || m_storedName == QLatin1String("NO DATA");
}

// Decides before a status read is spent on the item. The ATT item needs a stored input level of 1.
// The phantom item needs high four bits other than 0, so 0x0F is skipped and 0x10 is not.
bool LoadTransmitterPhase::skipped(const Item& i)
{
    const ChannelRecord* ch = chan();
    switch (i.first) {
    case ItemInputLevel: case ItemName: case ItemInternalSg: case ItemPowerLock: return !infoFlag(ch);
    case ItemAtt: return m_storedValues[SInput] != 1;
    case ItemPhantom: return m_storedValues[SPhantom] < 16;
    }
    return false;
}

// The reported value (now in the record) equals the stored one, or the item does not apply.
bool LoadTransmitterPhase::settled(const Item& i)
{
    const ChannelRecord* ch = chan();
    const TransmitterSettingsBlock& t = ch->transmitterSettings;
    const auto& v = m_storedValues;
    // Input level, name and the two switch items are taken as settled while the transmitter is not
    // ready, so they are neither sent nor retried. The LCF, ATT, phantom and RF power items are
    // compared in any case.
    const bool ready = linked(ch) && state(ch) == 0 && infoFlag(ch);
    switch (i.first) {
    case ItemLcf: return t.lcf == v[SLcf];
    case ItemInputLevel: return !ready || (t.inputLevel >> 4) == v[SInput];
    case ItemAtt: return t.att == v[SAtt];
    case ItemPhantom: return (t.phantomSwitch >> 4) == (v[SPhantom] >> 4);
    case ItemName: {
        if (!ready || storedNameIsNoData())
            return true;
        char stored[16] = {};
        platform::stringToAnsiField(m_storedName, stored, 16);
        return std::memcmp(stored, t.transmitterName, 16) == 0;
    }
    case ItemInternalSg: return !ready || ((t.switches >> 2) & 1) == v[SSg];
    case ItemPowerLock: return !ready || ((t.switches >> 1) & 1) == v[SLock];
    // Bits 10 and 11 are masked out on both sides, so 0x0C05 and 0x0005 count as equal.
    case ItemRfPower: return (t.rfPower & kRfCompared) == (storedRf() & kRfCompared);
    }
    return true;
}

// The stored value into the record before the set (the link sends the record's).
void LoadTransmitterPhase::writeStored(const Item& i)
{
    // The lock covers the whole change, because several cases read a value and put part of it
    // back. Those cases replace the item's own bits alone: a stored input level of 1 turns 0x23
    // into 0x13, and the RF power keeps the record's bits 10 and 11.
    const auto lock = d.LockRecords();
    TransmitterSettingsBlock& t = chan()->transmitterSettings;
    const auto& v = m_storedValues;
    switch (i.first) {
    case ItemLcf: t.lcf = v[SLcf]; break;
    case ItemInputLevel: t.inputLevel = std::uint8_t((v[SInput] << 4) | (t.inputLevel & 0x0F)); break;
    case ItemAtt: t.att = v[SAtt]; break;
    case ItemPhantom: t.phantomSwitch = std::uint8_t((v[SPhantom] & 0xF0) | (t.phantomSwitch & 0x0F)); break;
    case ItemName: platform::stringToAnsiField(m_storedName, t.transmitterName, 16); break;
    case ItemInternalSg: t.switches = std::uint8_t((t.switches & ~0x04) | (v[SSg] << 2)); break;
    case ItemPowerLock: t.switches = std::uint8_t((t.switches & ~0x02) | (v[SLock] << 1)); break;
    case ItemRfPower: t.rfPower = std::uint16_t((t.rfPower & ~kRfCompared) | (storedRf() & kRfCompared)); break;
    }
}

// The failed step is noted so that receiverDone counts the transmitter as not applied. The record
// is restored because a status read may have left reported values in it. With failToMarks the
// channel's marks are still judged; without it the rest of this receiver is given up, CH2
// included.
void LoadTransmitterPhase::itemFailed(const Item& i, const char* label)
{
    d.Findings().AppendFailure(d.TableDestination(kDestReceiver), label);
    d.Verdict().FailStep();
    restoreIfHeld();
    m_retryCount = 0;
    if (i.failToMarks)
        arm(MarksRead, loadDelays().longPause);
    else
        next(ReceiverDone);
}

// Runs one of an item's five steps: read the status, compare, send the set, wait for its reply,
// then read again to confirm. A value that is already right ends the item after the comparison,
// without a set.
void LoadTransmitterPhase::itemStep(const Item& i, int step)
{
    const LoadDelays& D = loadDelays();
    const int k = step - i.first;
    const int ch = channelNo();
    switch (k) {
    case ItemRead:
        if (skipped(i)) {
            next(nextItem(i));
            return;
        }
        readStatus(i.first + ItemCompare, D.next);
        return;
    case ItemCompare: {
        const Reply reply = awaitReply(step, D.poll);
        if (reply == Reply::Failed) {
            // A failed status read goes to ReceiverDone even for the items that otherwise go to
            // MarksRead, so a copy with failToMarks off is passed.
            itemFailed({i.first, i.command, i.label, false, i.pace}, "TID_CHECKD_RXSTATUS_REQUEST");
        } else if (reply == Reply::Ok) {
            // The comparison has to come before the restore, which puts the kept values back over
            // the reported ones.
            const bool done = settled(i);
            d.Device().RestoreCurrentReceiver();
            next(done ? nextItem(i) : i.first + ItemSet);
        }
        return;
    }
    case ItemSet:
        if (i.first == ItemAtt && m_storedValues[SInput] != 1) {
            next(nextItem(i));
            return;
        }
        writeStored(i);
        d.SendTableRequest(i.command, kDestReceiver, true, ch);
        m_confirmReadSent = 0;
        arm(i.first + ItemSetWait, sendWait(i));
        return;
    case ItemSetWait: {
        const Reply reply = awaitReply(step, D.poll);
        if (reply == Reply::Pending)
            return;
        const int result = d.engine().Result();
        // A refused set is not a failure yet; the confirming read shows whether the transmitter
        // took the value.
        if (result != kLinkDone && result != kLinkRefused) {
            if (i.first == ItemRfPower)
                d.Findings().NoteFailure(QStringLiteral("CH-%1 : TID_CHECKD_TX_RFPOWER_SEND failed\n").arg(ch));
            itemFailed(i, i.label);
            return;
        }
        m_confirmReadSent = 0;
        arm(i.first + ItemConfirm, confirmWait(i));
        return;
    }
    case ItemConfirm: {
        // This step runs at least twice for each read: first it sends the request and arms itself,
        // then it waits for the reply. The flag tells the two apart and is cleared once the reply
        // is in.
        if (!m_confirmReadSent) {
            m_confirmReadSent = 1;
            readStatus(i.first + ItemConfirm, D.next);
            return;
        }
        const Reply reply = awaitReply(step, D.poll);
        if (reply == Reply::Pending)
            return;
        m_confirmReadSent = 0;
        if (reply == Reply::Failed) {
            if (i.first == ItemRfPower) {
                d.Findings().NoteFailure(QStringLiteral("CH-%1 : TID_CHECKD_RXSTATUS_RFPOWER_REQUEST2 failed\n").arg(ch));
                itemFailed(i, i.label);
            } else {
                itemFailed({i.first, i.command, i.label, false, i.pace}, "TID_CHECKD_RXSTATUS_REQUEST");
            }
            return;
        }
        const bool done = settled(i);
        d.Device().RestoreCurrentReceiver();
        if (done) {
            m_retryCount = 0;
            next(nextItem(i));
            return;
        }
        // On CH1 counts 1 to 3 send the set again, so it goes out four times at most. On CH2 the
        // set is repeated at counts 15 and 30, and the 45th read without a match ends the item.
        ++m_retryCount;
        if (ch == 1) {
            // CH1: the set again, at most three times.
            if (m_retryCount <= 3) {
                arm(i.first + ItemSet, retryWait(i));
                return;
            }
        } else if (m_retryCount < 45) {
            // CH2: read again; every 15th read sends the set again.
            if (m_retryCount % 15 == 0)
                arm(i.first + ItemSet, retryWait(i));
            else
                arm(i.first + ItemConfirm, retryWait(i));
            return;
        }
        // Running out of retries is not reported here: the next item follows, and marksReadWait
        // marks the value if it still differs.
        m_retryCount = 0;
        next(nextItem(i));
        return;
    }
    }
}

// The shared wait of the group/channel and codec transfers.
void LoadTransmitterPhase::sharedWait()
{
    const LoadDelays& D = loadDelays();
    const Reply reply = awaitReply(TransferWait, D.poll);
    if (reply == Reply::Pending)
        return;
    const auto& w = m_transferWait; // re-send, on-rejected, on-success, on-failure
    const int result = d.engine().Result();
    if (result == kLinkDone) {
        m_retryCount = 0;
        arm(w[2], D.poll);
    } else if (result == kLinkRefused) {
        // The first three refusals, at counts 0, 1 and 2, send the transfer again; the fourth goes
        // to the on-rejected step.
        if (m_retryCount > 2) {
            m_retryCount = 0;
            arm(w[1], D.poll);
        } else {
            ++m_retryCount;
            arm(w[0], D.itemPause);
        }
    } else {
        fail("TID_TX_RECEIVE_CHECK");
        arm(w[3], D.poll);
    }
}

// One wait step serves both transfers, so the steps to go on with are stored before TransferWait
// is entered, in the order that sharedWait reads them.
void LoadTransmitterPhase::sendTransfer(int command, std::array<int, 4> continuation)
{
    d.SendTableRequest(command, kDestReceiver, true, channelNo());
    m_transferWait = continuation;
    next(TransferWait);
}

// GpChStatusWait and SettingsStatusWait: the transmitter reports its settings.
void LoadTransmitterPhase::waitForTransmitter(int step)
{
    const LoadDelays& D = loadDelays();
    const Reply reply = awaitReply(step, D.poll);
    if (reply == Reply::Pending)
        return;
    if (reply == Reply::Failed) {
        fail("TID_DEZ_SETTING_TWO_CHECK");
        restoreIfHeld();
        next(ReceiverDone);
        return;
    }
    const ChannelRecord* ch = chan();
    // The status is read again until the battery value is valid and the state is not 1, but the
    // 20th read is accepted as it is. The count is not cleared on entry; awaitTransferResult sets
    // it to 0 when a transfer is taken.
    ++m_statusPollCount;
    const bool reported = ch->transmitterSettings.batteryValid != 0 && state(ch) != 1;
    if (m_statusPollCount <= 19 && !reported) {
        d.Device().RestoreCurrentReceiver();
        arm(step - 1, D.powerSaveRead);
        return;
    }
    if (step == GpChStatusWait) {
        // The codec transfer needs status21[3] of 2 or more and, for a family other than 1,
        // status21[4] of 2 or more as well. With the values 2 and 1, family 1 gets the transfer
        // and family 2 does not. This is judged before the restore, while the record holds the
        // reported values.
        const bool codec = linked(ch) && state(ch) == 0 && ch->transmitterStatus.status21[3] >= 2
                           && (family(ch) == 1 || ch->transmitterStatus.status21[4] >= 2);
        d.Device().RestoreCurrentReceiver();
        next(codec ? CodecTransfer : SettingsStatus);
        return;
    }
    d.Device().RestoreCurrentReceiver();
    m_retryCount = 0;
    arm(ItemLcf, D.powerSaveRead);
}

void LoadTransmitterPhase::marksReadWait()
{
    const Reply reply = awaitReply(MarksReadWait, loadDelays().poll);
    if (reply == Reply::Pending)
        return;
    if (reply == Reply::Failed) {
        fail("TID_DEZ_SETTING_TWO_CHECK");
        restoreIfHeld();
        next(ReceiverDone);
        return;
    }
    const ChannelRecord* ch = chan();
    const TransmitterSettingsBlock& t = ch->transmitterSettings;
    const auto& v = m_storedValues;
    const int c = channelNo();
    // Most marks here are set or removed by the comparison, so a difference noted earlier goes
    // away once the transmitter reports the stored value.
    setMark(c, 3, rxmark::TxLcf, t.lcf != v[SLcf]);
    setMark(c, 3, rxmark::TxInputLevel, (t.inputLevel >> 4) != v[SInput]);
    {
        char stored[16] = {};
        platform::stringToAnsiField(m_storedName, stored, 16);
        setMark(c, 3, rxmark::TxName,
                !storedNameIsNoData() && std::memcmp(stored, t.transmitterName, 16) != 0);
    }
    setMark(c, 4, rxmark::TxInternalSg, ((t.switches >> 2) & 1) != v[SSg]);
    setMark(c, 4, rxmark::TxPowerLock, ((t.switches >> 1) & 1) != v[SLock]);
    // The ATT is judged only when the reported input level is 1; otherwise its mark stays as it
    // was.
    if ((t.inputLevel >> 4) == 1)
        setMark(c, 3, rxmark::TxAtt, t.att != v[SAtt]);
    setMark(c, 3, rxmark::TxPhantom, (t.phantomSwitch >> 4) != (v[SPhantom] >> 4));
    setMark(c, 3, rxmark::TxRfPower, (t.rfPower & kRfCompared) != (storedRf() & kRfCompared));
    // A differing encryption mode lowers m_encryptionApplied and a matching one does not raise it
    // again, so one channel is enough to make TransmittersClean false.
    const bool encryptionOk = ch->channelStatus.encryptionMode == v[SEnc];
    setMark(c, 0, rxmark::EncryptionMode, !encryptionOk);
    if (!encryptionOk)
        m_encryptionApplied = false;
    setMark(c, 4, rxmark::TxCodecMode, false);
    if (!m_gpChSyncOk)
        setMark(c, 0, rxmark::Group, true);
    const int model = d.Device().Receiver()->modelCode;
    if (model == kModelDezM08CK || model == kModelDezH07CK) {
        if (!m_codecSyncOk)
            setMark(c, 0, rxmark::CodecMode, true);
        setMark(c, 0, rxmark::ChBand, ch->channelStatus.band != v[SBand]);
    }
    d.Device().RestoreCurrentReceiver();
    if (d.Transmitters().Slept(slotOf(c))) {
        // The power-save reads overwrite the records: keep the stored ones.
        d.Device().BackupCurrentReceiver();
        next(BackToSleep);
    } else {
        next(ChannelDone);
    }
}

// After a channel: CH1 goes on to CH2 (in mode 2 only when it was chosen), CH2 to the next receiver.
void LoadTransmitterPhase::nextChannel(bool failed)
{
    if (channelNo() == 1 && chosen(2)) {
        d.At().TakeChannel(1);
        arm(LoadTake, loadDelays().poll);
        return;
    }
    if (channelNo() == 2 && failed)
        d.Verdict().FailStep();
    d.At().TakeChannel(0);
    next(ReceiverDone);
}

void LoadTransmitterPhase::receiverDone()
{
    restoreIfHeld();
    const int result = d.engine().Result();
    // A last result other than done that no step has noted ends the whole load. A failure already
    // noted counts as not applied, and the load goes on with the next receiver.
    if (result != kLinkDone && !d.Verdict().StepFailed()) {
        fail("TID_DEZ_SETTING_TWO_CHECK");
        next(LoadRun::kStepFailed);
        return;
    }
    // A failed transaction of this receiver's load counts as not applied.
    if (d.Verdict().TakeStepFailure())
        TransmitterNotApplied();
    if (d.Device().SelectCurrentReceiver()) {
        const std::uint8_t* m = d.Device().Receiver()->compareMarks;
        // A mark in byte 3 or 4 of a chosen channel is enough to count the transmitter as not
        // applied, even when the transactions went through. TxType lies in byte 3, so a
        // transmitter that was not linked counts too.
        const bool ch1 = chosen(1) && (m[rxmark::channelByte(1, 3)] || m[rxmark::channelByte(1, 4)]);
        const bool ch2 = chosen(2) && (m[rxmark::channelByte(2, 3)] || m[rxmark::channelByte(2, 4)]);
        if (ch1 || ch2)
            TransmitterNotApplied();
    }
    d.At().TakeChannel(0);
    if (d.At().NextReceiver())
        arm(LoadTake, loadDelays().poll);
    else
        toRestorePass(false);
}

TransferResult LoadTransmitterPhase::awaitTransferResult(int self, int request, const std::uint8_t (&reported)[2],
                                                         std::uint8_t& syncOk)
{
    const LoadDelays& D = loadDelays();
    const Reply reply = awaitReply(self, D.poll);
    if (reply == Reply::Pending)
        return TransferResult::Pending;
    if (reply == Reply::Failed)
        return TransferResult::Failed;
    // The sixth busy read gives up, so the result is requested again at most five times.
    if (reported[0] == 1) {
        if (++m_pairingPollCount >= kBusyResultReads)
            return TransferResult::GaveUp;
        arm(request, D.resultPoll);
        return TransferResult::Pending;
    }
    if (reported[0] != 0)
        return TransferResult::Rejected;
    if (reported[1] != 1)
        return TransferResult::NotTaken;
    // The request step sets the flag to 0, so every other way out leaves it there for
    // marksReadWait to see.
    syncOk = 1;
    m_statusPollCount = 0;
    return TransferResult::Taken;
}

// The group/channel and codec transfers to the transmitter, and its report.
bool LoadTransmitterPhase::transferSteps(int step)
{
    const LoadDelays& D = loadDelays();
    ChannelRecord* ch = chan();
    switch (step) {
    case GpChTransfer:
        // A transfer refused to the end goes to Encryption, past the codec transfer and the eight
        // items, while a failed one gives up the receiver.
        sendTransfer(kLcTxGpCh, {GpChTransfer, Encryption, GpChTransferDone, ReceiverDone});
        return true;
    // The counter is cleared here and not in GpChResult, because that step runs again after a busy
    // read and would start the count over.
    case GpChTransferDone: m_pairingPollCount = 0; next(GpChResult); return true;
    case GpChResult:
        m_gpChSyncOk = 0;
        sendToReceiver(kLcTxGpChResult, channelNo(), GpChResultWait);
        return true;
    case GpChResultWait:
        switch (awaitTransferResult(GpChResultWait, GpChResult, ch->gpChResult, m_gpChSyncOk)) {
        case TransferResult::Pending: return true;
        case TransferResult::Failed:
        case TransferResult::Rejected: arm(MarksRead, D.longPause); return true;
        case TransferResult::GaveUp: arm(Encryption, D.longPause); return true;
        case TransferResult::Taken: {
            // For these two models the transmitter's report is read first to decide on a codec
            // transfer; others go straight to the wait before the items.
            const int model = d.Device().Receiver()->modelCode;
            arm(model == kModelDezM08CK || model == kModelDezH07CK ? GpChStatus : SettingsStatus, D.powerSaveRead);
            return true;
        }
        // A result of 4 or less goes on to Encryption; from 5 up the channel goes to its marks.
        case TransferResult::NotTaken: arm(ch->gpChResult[1] <= 4 ? Encryption : MarksRead, D.longPause); return true;
        }
        return true;
    case GpChStatus: readStatus(GpChStatusWait, D.next); return true;
    case GpChStatusWait: waitForTransmitter(GpChStatusWait); return true;
    case CodecTransfer:
        sendTransfer(kLcTxCodec, {CodecTransfer, SettingsStatus, CodecTransferDone, ReceiverDone});
        return true;
    case CodecTransferDone: m_pairingPollCount = 0; next(CodecResult); return true;
    case CodecResult:
        m_codecSyncOk = 0;
        sendToReceiver(kLcTxCodecResult, channelNo(), CodecResultWait);
        return true;
    case CodecResultWait:
        // Unlike with the group/channel transfer, a result that was rejected or not taken still
        // leads to SettingsStatus and the items. Only a failed result request goes to MarksRead.
        switch (awaitTransferResult(CodecResultWait, CodecResult, ch->codecResult, m_codecSyncOk)) {
        case TransferResult::Pending: return true;
        case TransferResult::Failed: arm(MarksRead, D.longPause); return true;
        case TransferResult::GaveUp:
        case TransferResult::Rejected:
        case TransferResult::Taken: next(SettingsStatus); return true;
        case TransferResult::NotTaken: arm(SettingsStatus, D.longPause); return true;
        }
        return true;
    case SettingsStatus: readStatus(SettingsStatusWait, D.next); return true;
    case SettingsStatusWait: waitForTransmitter(SettingsStatusWait); return true;
    }
    return false;
}

bool LoadTransmitterPhase::loadPass(int step)
{
    const LoadDelays& D = loadDelays();
    // The steps other than these two work on the channel record; without one they return false,
    // which RunStep passes on as a step not handled.
    if (step != LoadTake && step != ReceiverDone && !chan())
        return false;
    if (step >= GpChTransfer && step <= SettingsStatusWait)
        return transferSteps(step);
    int r = 0;
    switch (step) {
    case LoadTake: loadTake(); return true;
    case Wake: case WakeWait:
        r = d.powerSave().Step(step, kAwake, channelNo());
        // 2 means the transmitter is awake and can take the transfers. 5 means it was not seen
        // awake, so the transfers and items are left out and the channel goes on at Encryption.
        if (r == 2 || r == 5) {
            d.Device().RestoreCurrentReceiver();
            next(r == 2 ? GpChTransfer : Encryption);
        } else if (r == 1) {
            next(ReceiverDone);
        }
        return true;
    case MarksRead: readStatus(MarksReadWait, D.itemWait); return true;
    case MarksReadWait: marksReadWait(); return true;
    case BackToSleep: case BackToSleepWait:
        r = d.powerSave().Step(step, kAsleep, channelNo());
        if (r != 0)
            restoreIfHeld();
        if (r == 3) {
            // The power-save step has moved the channel index on; go on from the channel it was.
            d.At().OtherChannel();
        }
        if (r == 2 || r == 3)
            nextChannel(false);
        else if (r == 1)
            nextChannel(true);
        return true;
    case ChannelDone:
        if (d.engine().Result() != kLinkDone) {
            // The result is looked at again after a pause at counts 0, 1 and 2; the fourth look
            // counts the channel as failed.
            if (m_retryCount++ <= 2) {
                arm(ChannelDone, D.itemPause);
                return true;
            }
            m_retryCount = 0;
            nextChannel(true);
            return true;
        }
        nextChannel(false);
        return true;
    case ReceiverDone: receiverDone(); return true;
    case TransferWait: sharedWait(); return true;
    }
    if (const Item* i = itemOf(step)) {
        itemStep(*i, step);
        return true;
    }
    return encryptionSteps(step);
}

// RestoreReadWait (CH1) and RestoreCh2Decision (CH2) after the status read of RestoreRead.
void LoadTransmitterPhase::restoreDecision(int channel)
{
    const LoadDelays& D = loadDelays();
    const int after = channel == 1 ? RestoreCh2Decision : RestoreCheck;
    if (!chosen(channel)) {
        arm(after, channel == 1 ? D.longPause : D.next);
        return;
    }
    if (channel == 2)
        d.Progress().Advance(4);
    const ChannelRecord* ch = channel == 1 ? d.Device().Ch1() : d.Device().Ch2();
    const std::size_t slot = slotOf(channel);
    // Counted as restored without a request, because loadTake leaves a transmitter with the TxType
    // mark alone, and RestoreNext would otherwise mark its power-save mode as not restored.
    if (markByte(channel, 3) & rxmark::TxType) {
        d.Transmitters().SetPowerSaveRestored(slot, 1);
        arm(after, D.longPause);
    } else if (!linked(ch) || state(ch) != 0) {
        d.Transmitters().SetPowerSaveRestored(slot, 0);
        arm(after, D.longPause);
    } else {
        d.Transmitters().SetPowerSaveRestored(slot, 1);
        arm(channel == 1 ? RestoreCh1 : RestoreCh2, D.longPause);
    }
}

bool LoadTransmitterPhase::restorePass(int step)
{
    int r = 0;
    Reply reply = Reply::Pending;
    switch (step) {
    case RestoreRead:
        d.Device().SelectCurrentReceiver();
        readStatus(RestoreReadWait, loadDelays().next);
        return true;
    case RestoreReadWait:
        if ((reply = awaitReply(RestoreReadWait, loadDelays().next)) == Reply::Failed) {
            fail("TID_DEZ_SETTING_TWO_CHECK");
            restoreIfHeld();
            next(RestoreNext);
        } else if (reply == Reply::Ok) {
            restoreDecision(1);
        }
        return true;
    case RestoreCh1: case RestoreCh1Wait: case RestoreCh2: case RestoreCh2Wait: {
        const int channel = step < RestoreCh2Decision ? 1 : 2;
        // The mode wanted is the one remembered for the slot. A remembered 1 is handled as a wake
        // and may end with 5, which goes on like 2.
        r = d.powerSave().Step(step, d.Transmitters().InitialPowerSave(slotOf(channel)), channel);
        if (r == 2 || r == 5)
            next(channel == 1 ? RestoreCh2Decision : RestoreCheck);
        else if (r == 1)
            next(RestoreNext);
        return true;
    }
    case RestoreCh2Decision: restoreDecision(2); return true;
    case RestoreCheck: {
        const int result = d.engine().Result();
        // As in receiverDone, a failure not yet noted ends the whole load; one already noted is
        // forgotten, so the next receiver starts without it.
        if (result != kLinkDone && result != kLinkRefused && !d.Verdict().StepFailed()) {
            fail("TID_DEZ_SETTING_TWO_CHECK");
            restoreIfHeld();
            next(LoadRun::kStepFailed);
            return true;
        }
        d.Verdict().ForgetStepFailure();
        restoreIfHeld();
        next(RestoreNext);
        return true;
    }
    case RestoreNext: {
        restoreIfHeld();
        if (d.Device().SelectCurrentReceiver()) {
            for (int c = 1; c <= 2; ++c) {
                // A restored slot loses the mark whether or not its channel was chosen; a slot not
                // restored is marked and reported only for a chosen channel.
                if (d.Transmitters().PowerSaveRestored(slotOf(c))) {
                    setMark(c, 3, rxmark::TxPowerSave, false);
                } else if (chosen(c)) {
                    setMark(c, 3, rxmark::TxPowerSave, true);
                    PowerSaveNotRestored(c);
                }
            }
        }
        d.Progress().Advance(4);
        if (d.At().NextReceiver()) {
            next(RestoreRead);
            return true;
        }
        d.At().RewindChannels();
        if (TransmittersClean()) {
            d.SetStatusText(QStringLiteral("The process of loading settings is finished."));
            next(LoadRun::kStepLoaded);
        } else {
            d.Findings().AddSummary(notAppliedText());
            next(LoadRun::kStepFailed);
        }
        return true;
    }
    }
    return false;
}

// One transmitter not applied, one encryption mode that differs or a power-save mode not restored
// on either channel is enough for a failed load.
bool LoadTransmitterPhase::TransmittersClean() const
{
    return m_allApplied && m_encryptionApplied && m_powerSaveRestored[0] && m_powerSaveRestored[1];
}

// The step's number range selects the pass, so the steps of each pass have to stay together.
// TransferWait is named on its own because it belongs to the load pass whatever its number; a step
// of none of the passes returns false.
bool LoadTransmitterPhase::RunStep(int step)
{
    if (step >= SleepRead && step <= SleepNext)
        return sleepPass(step);
    if ((step >= LoadTake && step <= ReceiverDone) || step == TransferWait)
        return loadPass(step);
    if (step >= RestoreRead && step <= RestoreNext)
        return restorePass(step);
    return false;
}
