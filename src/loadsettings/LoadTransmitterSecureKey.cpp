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

namespace loadtx {

namespace {

void secureKeyResult(LoadRun& d, int code)
{
    d.SetSecureKeyResult(code);
    next(d, SecureKeyDone);
}

void sendSecureKeyStatus(LoadRun& d, int waitStep)
{
    const std::uint32_t address = d.TableDestination(kDestReceiver);
    const LoadSocket s = d.m_frame.FindLoadSocket(address, false);
    d.m_currentSocket = s.state;
    d.m_targetSocket = s.window;
    d.engine().Send(s.window, address, kKindReceiver, std::uint8_t(channelNo(d)), false, cmd::SecureKeyStatus);
    next(d, waitStep);
}

bool secureKeySteps(LoadRun& d, int step)
{
    const LoadDelays& D = loadDelays();
    ChannelRecord* ch = chan(d);
    ReceiverRecord* rx = d.m_device.m_currentReceiver;
    const int c = channelNo(d);
    Reply reply = Reply::Pending;
    switch (step) {
    case SecureKeyReady: readStatus(d, SecureKeyReadyWait, D.next); return true;
    case SecureKeyReadyWait:
        if ((reply = awaitReply(d, SecureKeyReadyWait, D.poll)) == Reply::Failed) {
            restoreIfHeld(d);
            secureKeyResult(d, 5);
        } else if (reply == Reply::Ok) {
            const bool ready = linked(ch) && state(ch) == 0;
            d.m_device.RestoreCurrentReceiver();
            if (ready)
                next(d, SecureKeyStart);
            else
                secureKeyResult(d, 1);
        }
        return true;
    case SecureKeyStart:
        rx->secureKeyMode = 1;
        sendToReceiver(d, kLcSecureKey, c, SecureKeyStartWait);
        return true;
    case SecureKeyStartWait:
        if ((reply = awaitReply(d, SecureKeyStartWait, D.poll)) == Reply::Failed) {
            secureKeyResult(d, d.engine().Result() == kLinkRefused ? 1 : 5);
        } else if (reply == Reply::Ok) {
            d.m_counts.secureKeyPollCount = 6;
            next(d, SecureKeyPoll);
        }
        return true;
    case SecureKeyPoll: sendSecureKeyStatus(d, SecureKeyPollWait); return true;
    case SecureKeyPollWait:
        if ((reply = awaitReply(d, SecureKeyPollWait, D.poll)) == Reply::Failed) {
            secureKeyResult(d, 5);
        } else if (reply == Reply::Ok) {
            const std::uint8_t* sk = rx->secureKeyStatus[c - 1];
            if (sk[0] == 1) {
                if (d.m_counts.secureKeyPollCount-- == 1) {
                    d.m_counts.secureKeyPollCount = 2;
                    next(d, SecureKeyFinish);
                } else {
                    arm(d, SecureKeyPoll, D.resultPoll);
                }
            } else if (sk[1] == 1) {
                next(d, SecureKeyMode);
            } else {
                secureKeyResult(d, sk[1] == 0 ? 1 : sk[1] == 2 ? 3 : sk[1] == 3 ? 2 : 4);
            }
        }
        return true;
    case SecureKeyMode:
        {
            std::lock_guard lock(d.m_lock);
            ch->channelStatus.encryptionMode = 3;
        }
        sendToReceiver(d, kLcEncryptionMode, c, SecureKeyModeWait);
        return true;
    case SecureKeyModeWait:
        if ((reply = awaitReply(d, SecureKeyModeWait, D.poll)) != Reply::Pending)
            secureKeyResult(d, reply == Reply::Ok ? 0 : 5);
        return true;
    case SecureKeyFinish:
        rx->secureKeyMode = 2;
        d.EnableCancel(false);
        sendToReceiver(d, kLcSecureKey, c, SecureKeyFinishWait);
        return true;
    case SecureKeyFinishWait:
        if ((reply = awaitReply(d, SecureKeyFinishWait, D.poll)) == Reply::Failed) {
            d.EnableCancel(true);
            secureKeyResult(d, 5);
        } else if (reply == Reply::Ok) {
            d.m_counts.secureKeyPollCount = 2;
            next(d, SecureKeyResultPoll);
        }
        return true;
    case SecureKeyResultPoll: sendSecureKeyStatus(d, SecureKeyResultPollWait); return true;
    case SecureKeyResultPollWait: {
        if ((reply = awaitReply(d, SecureKeyResultPollWait, D.poll)) == Reply::Pending)
            return true;
        d.EnableCancel(!d.m_cancel);
        if (reply == Reply::Failed) {
            secureKeyResult(d, 5);
            return true;
        }
        const std::uint8_t* sk = rx->secureKeyStatus[c - 1];
        if (sk[0] == 1) {
            if (d.m_counts.secureKeyPollCount-- != 1)
                arm(d, SecureKeyResultPoll, D.resultPoll);
            else
                secureKeyResult(d, 4);
        } else {
            secureKeyResult(d, sk[1] == 3 ? 2 : 4);
        }
        return true;
    }
    case SecureKeyDone:
        if (d.m_cancel) {
            // The operator cancelled: the acquisition is stopped, the dialog ends.
            d.engine().Stop();
            d.End(LoadRunView::kEndCancelled);
            return true;
        }
        arm(d, MarksRead, D.longPause);
        return true;
    }
    return false;
}

} // namespace

// Encryption mode and password.
bool encryptionSteps(LoadRun& d, int step)
{
    const LoadDelays& D = loadDelays();
    ChannelRecord* ch = chan(d);
    const int c = channelNo(d);
    Reply reply = Reply::Pending;
    switch (step) {
    case Encryption:
        d.m_tx.currentEncryptionMode = ch->channelStatus.encryptionMode;
        d.m_tx.secureKeyResult = 0;
        d.m_counts.secureKeyPollCount = 0;
        if (d.m_tx.currentEncryptionMode == 1) {
            next(d, EncryptionMode);
        } else if (d.m_tx.currentEncryptionMode == 2) {
            next(d, Password);
        } else {
            d.m_counts.statusPollCount = 0;
            next(d, SecureKeyReady);
        }
        return true;
    case EncryptionMode: sendToReceiver(d, kLcEncryptionMode, c, EncryptionModeWait); return true;
    case EncryptionModeWait:
        if ((reply = awaitReply(d, EncryptionModeWait, D.poll)) == Reply::Ok)
            d.m_tx.currentEncryptionMode = ch->channelStatus.encryptionMode;
        if (reply != Reply::Pending)
            arm(d, MarksRead, D.longPause);
        return true;
    case Password: sendToReceiver(d, kLcPassword, c, PasswordWait); return true;
    case PasswordWait:
        if ((reply = awaitReply(d, PasswordWait, D.poll)) == Reply::Failed) {
            fail(d, "TID_CH_PASSWORD_SEND");
            arm(d, MarksRead, D.longPause);
        } else if (reply == Reply::Ok) {
            sendToReceiver(d, kLcEncryptionMode, c, PasswordModeWait);
        }
        return true;
    case PasswordModeWait:
        if ((reply = awaitReply(d, PasswordModeWait, D.poll)) == Reply::Failed) {
            fail(d, "TID_CH_ENCRYPT_MODE_SEND");
            arm(d, MarksRead, D.longPause);
        } else if (reply == Reply::Ok) {
            readStatus(d, PasswordStatusWait, D.next);
        }
        return true;
    case PasswordStatusWait:
        if ((reply = awaitReply(d, PasswordStatusWait, D.poll)) == Reply::Failed) {
            restoreIfHeld(d);
            next(d, SecureKeyDone);
        } else if (reply == Reply::Ok) {
            d.m_tx.currentEncryptionMode = ch->channelStatus.encryptionMode;
            d.m_device.RestoreCurrentReceiver();
            arm(d, MarksRead, D.longPause);
        }
        return true;
    }
    return secureKeySteps(d, step);
}

} // namespace loadtx
