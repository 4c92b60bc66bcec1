/*
 * Puts a channel into the pairing scan and reads the list of detected transmitters once a second
 * until one turns up, the scan goes off or the read limit is reached. Each request step is
 * followed by a step that returns early until the reply is in. At the limit, or from the start in
 * end-only mode, the run switches the scan off and closes with a message. The result is left in
 * the entry's state and detected count.
 */
#include "devconfig/PairingListReq.h"

#include "controls/MessageBox.h"
#include "devconfig/PairingTable.h"
#include "link/CommandTable.h"
#include "link/LinkResult.h"
#include "model/DeviceRecords.h"

namespace {
enum Step { kScanOn = 0, kScanOnDone = 1, kReadList = 2, kListRead = 3, kEnd = 4, kFailed = 5,
            kScanOff = 7, kScanOffDone = 8, kFailedOff = 9 };
} // namespace

CPairingListReq::CPairingListReq(DeviceFrame& frame, QWidget* parent)
    : PairingExchangeDialog(frame, kTemplate, 30015, parent)
{
}

void CPairingListReq::OnOpen()
{
    m_polls = 0;
    openRun(m_endOnly, QStringLiteral("Scanning..."), kScanOn, kScanOff);
}

void CPairingListReq::OnStep(int step)
{
    if (Finished())
        return;
    ChannelRecord* ch = channel();
    if (!ch) {
        // The receiver went from the registered list.
        communicationError();
        return;
    }
    std::uint8_t& remote = ch->transmitterStatus.rfRemoteState;
    switch (step) {
    case kScanOn:
        // No second scan is started on a channel that is already scanning. The dialog still ends
        // with Accepted, and StartScan then goes by the entry's detected count.
        if (remote == rfremote::kPairingScan) {
            message(QStringLiteral("Selected DEZ-M07C is already a pairing."), MsgIconError);
            end();
            return;
        }
        sendRfRemote(rfremote::kPairingScan, kScanOnDone);
        return;
    case kScanOnDone:
        if (StillWaiting(step))
            return;
        if (ReplyOk()) {
            setState(pairing::kScanning);
            Arm(kReadList, kListPollMs);
        } else {
            setState(pairing::kScanFailed);
            Arm(kFailed, kPollMs);
        }
        return;
    case kReadList:
        send(false, cmd::PairingList, kListRead);
        return;
    case kListRead: {
        if (StillWaiting(step))
            return;
        const int result = m_engine->Result();
        // A list the receiver has not ready yet is answered "not accepted".
        if (result != kLinkDone && result != kLinkRefused) {
            setState(pairing::kScanTimedOut);
            communicationError();
            return;
        }
        // Tested before the count, so that transmitters detected earlier do not pass as a success
        // once the scan is off.
        if (remote == rfremote::kOff) {
            message(QStringLiteral("The pairing process failed."), MsgIconError);
            end();
            return;
        }
        if (m_entry->detectedCount > 0) {
            setState(pairing::kDetected);
            Arm(kEnd, kPollMs);
            return;
        }
        // Only reads that found nothing are counted, and the 30th ends the scan without another
        // wait. Setting m_endOnly here makes the scan-off reply announce a failure instead of a
        // cancellation.
        if (++m_polls >= kListPollLimit) {
            setState(pairing::kScanTimedOut);
            m_endOnly = true;
            showWaiting();
            Arm(kScanOff, kPollMs);
            return;
        }
        Arm(kReadList, kListPollMs);
        return;
    }
    case kEnd:
        end();
        return;
    case kFailed:
    case kFailedOff:
        communicationError();
        return;
    case kScanOff:
        sendRfRemote(rfremote::kOff, kScanOffDone);
        return;
    case kScanOffDone:
        scanOffReplied(step, m_endOnly, kFailedOff);
        return;
    }
}
