// Encryption mode, password and secure key of the transmitter phase: the
// receiver channel passes them to its transmitter, and a secure key run
// waits on the device's own status until it has its result.
#include "loadsettings/LoadTransmitterSecureKey.h"

#include "devices/DeviceStepEngine.h"
#include "link/CommandTable.h"
#include "link/LinkResult.h"
#include "loadsettings/LoadAllSequence.h"
#include "loadsettings/LoadRecords.h"
#include "loadsettings/LoadRunView.h"
#include "loadsettings/LoadSequenceSupport.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"

using namespace loadseq;
using namespace loadtx;

void LoadTransmitterSecureKey::secureKeyResult(int code)
{
    // The step that detects an outcome only records its code here; SecureKeyDone then decides
    // whether the run ends or the load goes on. Code 0 comes only from SecureKeyModeWait, and 5
    // stands for a failed reply.
    m_secureKeyResult = code;
    next(SecureKeyDone);
}

void LoadTransmitterSecureKey::sendSecureKeyStatus(int waitStep)
{
    // The request goes to the receiver's address with the channel number, so the receiver answers
    // for its transmitter. The wait step is entered at once, without a delay.
    const std::uint32_t address = d.TableDestination(kDestReceiver);
    const LoadSocket s = d.Frame().FindLoadSocket(address, false);
    d.engine().Send(s.window, address, kKindReceiver, std::uint8_t(channelNo()), false, cmd::SecureKeyStatus);
    next(waitStep);
}

// Runs as request and wait pairs: check readiness, start, poll the status, then either set the
// encryption mode on success or finish and poll for a last result. A Pending reply leaves the
// outcome open and still returns true, since the step was handled. False means the step belongs to
// neither this method nor encryptionSteps, which calls it last.
bool LoadTransmitterSecureKey::secureKeySteps(int step)
{
    const LoadDelays& D = loadDelays();
    ChannelRecord* ch = chan();
    ReceiverRecord* rx = d.Device().Receiver();
    const int c = channelNo();
    Reply reply = Reply::Pending;
    switch (step) {
    case SecureKeyReady: readStatus(SecureKeyReadyWait, D.next); return true;
    case SecureKeyReadyWait:
        if ((reply = awaitReply(SecureKeyReadyWait, D.poll)) == Reply::Failed) {
            restoreIfHeld();
            secureKeyResult(5);
        } else if (reply == Reply::Ok) {
            // Must be worked out before the restore on the next line, which puts the backed-up
            // receiver back in place of what the status read brought in.
            const bool ready = linked(ch) && state(ch) == 0;
            d.Device().RestoreCurrentReceiver();
            if (ready)
                next(SecureKeyStart);
            else
                secureKeyResult(1);
        }
        return true;
    case SecureKeyStart:
        rx->secureKeyMode = 1;
        sendToReceiver(kLcSecureKey, c, SecureKeyStartWait);
        return true;
    case SecureKeyStartWait:
        if ((reply = awaitReply(SecureKeyStartWait, D.poll)) == Reply::Failed) {
            // A refused start shares code 1 with a channel that was not ready; any other failure
            // is a link failure, code 5.
            secureKeyResult(d.engine().Result() == kLinkRefused ? 1 : 5);
        } else if (reply == Reply::Ok) {
            // Allows six status replies that still report 1 in the first byte: the first five arm
            // another poll, and the sixth, finding the count at 1, goes to SecureKeyFinish.
            m_secureKeyPollCount = 6;
            next(SecureKeyPoll);
        }
        return true;
    case SecureKeyPoll: sendSecureKeyStatus(SecureKeyPollWait); return true;
    case SecureKeyPollWait:
        if ((reply = awaitReply(SecureKeyPollWait, D.poll)) == Reply::Failed) {
            secureKeyResult(5);
        } else if (reply == Reply::Ok) {
            // The table is indexed from 0 while channel numbers start at 1. The first byte tells
            // whether to keep polling, and the second is read as the outcome only once the first
            // is no longer 1.
            const std::uint8_t* sk = rx->secureKeyStatus[c - 1];
            if (sk[0] == 1) {
                if (m_secureKeyPollCount-- == 1) {
                    m_secureKeyPollCount = 2;
                    next(SecureKeyFinish);
                } else {
                    arm(SecureKeyPoll, D.resultPoll);
                }
            } else if (sk[1] == 1) {
                next(SecureKeyMode);
            } else {
                // Outcome bytes and result codes are numbered differently: 0 becomes 1, 2 becomes
                // 3, 3 becomes 2, and anything else becomes 4. An outcome of 1 has already gone to
                // SecureKeyMode.
                secureKeyResult(sk[1] == 0 ? 1 : sk[1] == 2 ? 3 : sk[1] == 3 ? 2 : 4);
            }
        }
        return true;
    case SecureKeyMode:
        {
            // The block releases the record lock before the send below. The mode is written to the
            // record first, so the record already holds 3 when the command goes out.
            const auto lock = d.LockRecords();
            ch->channelStatus.encryptionMode = 3;
        }
        sendToReceiver(kLcEncryptionMode, c, SecureKeyModeWait);
        return true;
    case SecureKeyModeWait:
        if ((reply = awaitReply(SecureKeyModeWait, D.poll)) != Reply::Pending)
            secureKeyResult(reply == Reply::Ok ? 0 : 5);
        return true;
    case SecureKeyFinish:
        rx->secureKeyMode = 2;
        // Cancelling stays disabled from here until the finish command fails or the first result
        // poll is answered or fails.
        d.EnableCancel(false);
        sendToReceiver(kLcSecureKey, c, SecureKeyFinishWait);
        return true;
    case SecureKeyFinishWait:
        if ((reply = awaitReply(SecureKeyFinishWait, D.poll)) == Reply::Failed) {
            d.EnableCancel(true);
            secureKeyResult(5);
        } else if (reply == Reply::Ok) {
            m_secureKeyPollCount = 2;
            next(SecureKeyResultPoll);
        }
        return true;
    case SecureKeyResultPoll: sendSecureKeyStatus(SecureKeyResultPollWait); return true;
    case SecureKeyResultPollWait: {
        if ((reply = awaitReply(SecureKeyResultPollWait, D.poll)) == Reply::Pending)
            return true;
        // Reached on success and failure alike, so no exit leaves cancelling disabled by this
        // step, except when a cancel has already been made.
        d.EnableCancel(!d.Cancelled());
        if (reply == Reply::Failed) {
            secureKeyResult(5);
            return true;
        }
        const std::uint8_t* sk = rx->secureKeyStatus[c - 1];
        if (sk[0] == 1) {
            // Starting from 2, the first busy reply arms one more poll and the second gives up
            // with code 4.
            if (m_secureKeyPollCount-- != 1)
                arm(SecureKeyResultPoll, D.resultPoll);
            else
                secureKeyResult(4);
        } else {
            // Even a completed status yields only 2 or 4 here, because a run that had to be
            // finished this way does not go on to set the encryption mode.
            secureKeyResult(sk[1] == 3 ? 2 : 4);
        }
        return true;
    }
    case SecureKeyDone:
        if (d.Cancelled()) {
            // The operator cancelled: the acquisition is stopped, the run ends.
            d.engine().Stop();
            d.End(LoadRunView::kEndCancelled);
            return true;
        }
        arm(MarksRead, D.longPause);
        return true;
    }
    return false;
}

// Encryption mode and password.
bool LoadTransmitterSecureKey::encryptionSteps(int step)
{
    // The mode stored for the channel picks the route: 1 sends the mode alone, 2 sends the
    // password, then the mode, then reads the status back, and any other value starts a secure key
    // run. Routes that are not cancelled meet again at MarksRead after the long pause.
    const LoadDelays& D = loadDelays();
    ChannelRecord* ch = chan();
    const int c = channelNo();
    Reply reply = Reply::Pending;
    switch (step) {
    case Encryption:
        // Kept apart from the record because later steps refresh it from the record after a reply.
        m_encryptionMode = ch->channelStatus.encryptionMode;
        m_secureKeyPollCount = 0;
        if (m_encryptionMode == 1) {
            next(EncryptionMode);
        } else if (m_encryptionMode == 2) {
            next(Password);
        } else {
            m_statusPollCount = 0;
            next(SecureKeyReady);
        }
        return true;
    case EncryptionMode: sendToReceiver(kLcEncryptionMode, c, EncryptionModeWait); return true;
    case EncryptionModeWait:
        if ((reply = awaitReply(EncryptionModeWait, D.poll)) == Reply::Ok)
            m_encryptionMode = ch->channelStatus.encryptionMode;
        // Success and failure both move on to MarksRead; after a failure m_encryptionMode keeps
        // the value taken at Encryption.
        if (reply != Reply::Pending)
            arm(MarksRead, D.longPause);
        return true;
    case Password: sendToReceiver(kLcPassword, c, PasswordWait); return true;
    case PasswordWait:
        if ((reply = awaitReply(PasswordWait, D.poll)) == Reply::Failed) {
            fail("TID_CH_PASSWORD_SEND");
            arm(MarksRead, D.longPause);
        } else if (reply == Reply::Ok) {
            // The mode is sent only once the password has been accepted; a failed password skips
            // it.
            sendToReceiver(kLcEncryptionMode, c, PasswordModeWait);
        }
        return true;
    case PasswordModeWait:
        if ((reply = awaitReply(PasswordModeWait, D.poll)) == Reply::Failed) {
            fail("TID_CH_ENCRYPT_MODE_SEND");
            arm(MarksRead, D.longPause);
        } else if (reply == Reply::Ok) {
            readStatus(PasswordStatusWait, D.next);
        }
        return true;
    case PasswordStatusWait:
        if ((reply = awaitReply(PasswordStatusWait, D.poll)) == Reply::Failed) {
            restoreIfHeld();
            // Going through SecureKeyDone gives a pending cancel the chance to end the run before
            // MarksRead is armed.
            next(SecureKeyDone);
        } else if (reply == Reply::Ok) {
            // Taken before the restore, which would otherwise bring back the mode held before the
            // status read.
            m_encryptionMode = ch->channelStatus.encryptionMode;
            d.Device().RestoreCurrentReceiver();
            arm(MarksRead, D.longPause);
        }
        return true;
    }
    return secureKeySteps(step);
}

int LoadTransmitterSecureKey::channelNo()
{
    // Turns the zero-based index into the channel number used in commands: 0 gives 1, and every
    // other index gives 2.
    return d.At().Channel() == 0 ? 1 : 2;
}

ChannelRecord* LoadTransmitterSecureKey::chan()
{
    return channelNo() == 1 ? d.Device().Ch1() : d.Device().Ch2();
}

std::uint8_t& LoadTransmitterSecureKey::markByte(int channel, int k)
{
    return d.Device().Receiver()->compareMarks[rxmark::channelByte(channel, k)];
}

void LoadTransmitterSecureKey::setMark(int channel, int k, std::uint8_t bit, bool on)
{
    std::uint8_t& b = markByte(channel, k);
    // Changes only the given bits and keeps the rest: clearing 0x04 in 0x07 leaves 0x03. The casts
    // narrow the result back from int.
    b = on ? std::uint8_t(b | bit) : std::uint8_t(b & ~bit);
}

void LoadTransmitterSecureKey::restoreIfHeld()
{
    // For failure paths, where a backup may no longer be held.
    if (d.Device().HasBackup())
        d.Device().RestoreCurrentReceiver();
}

// To read status: back up, then a status request to the receiver at the current index.
void LoadTransmitterSecureKey::readStatus(int waitStep, std::uint32_t delay)
{
    // The backup has to come before the request, so that the reply cannot alter what is saved.
    // Each wait step that follows must restore it, on failure as well as success.
    d.Device().BackupCurrentReceiver();
    d.SendTableRequest(kLcStatus, kDestReceiver, true, 0);
    arm(waitStep, delay);
}

void LoadTransmitterSecureKey::fail(const char* label)
{
    // Records the failure and marks the step failed but does not choose the next step; the caller
    // must arm it.
    d.Findings().AppendFailure(d.TableDestination(kDestReceiver), label);
    d.Verdict().FailStep();
}
