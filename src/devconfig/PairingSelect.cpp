/*
 * Pairs the transmitter chosen in the entry with its receiver channel. The run selects it, polls
 * the status until the RF remote state is on, reads the transmitter information and finally reads
 * two result bytes, which check() judges. Progress is kept in the entry's state, because the
 * dialog's own result only tells an ended run from a cancelled one. When the status poll runs out,
 * the run switches the scan off and reports a failure.
 */
#include "devconfig/PairingSelect.h"

#include "controls/MessageBox.h"
#include "devconfig/PairingTable.h"
#include "link/CommandTable.h"
#include "link/LinkResult.h"
#include "model/DeviceRecords.h"

#include <QLabel>

namespace {
// Up to kCheckRead the steps form pairs: the even one sends a request, the odd one after it waits
// for the reply.
enum Step { kSelect = 0, kSelected = 1, kReadStatus = 2, kStatusRead = 3, kReadInformation = 4,
            kInformationRead = 5, kReadCheck = 6, kCheckRead = 7, kComplete = 8, kFailed = 9,
            kScanOff = 10, kScanOffDone = 11, kFailedOff = 12 };
// The check bytes of command 89: result R, status S.
constexpr std::uint8_t kCheckDone = 0;
constexpr std::uint8_t kCheckPaired = 1;
constexpr std::uint8_t kStatusBandUnmatch = 2;
constexpr std::uint8_t kStatusChannelUnmatch = 4;
} // namespace

CPairingSelect::CPairingSelect(DeviceFrame& frame, QWidget* parent) : PairingExchangeDialog(frame, kTemplate, 1091, parent)
{
}

void CPairingSelect::OnOpen()
{
    m_polls = 0;
    openRun(m_endOnly, QStringLiteral("Pairing..."), kSelect, kScanOff);
}

void CPairingSelect::OnStep(int step)
{
    if (Finished())
        return;
    // Looked up again at every step, because the receiver can leave the registered list while a
    // step waits; the run then ends with the communication error.
    ChannelRecord* ch = channel();
    if (!ch) {
        communicationError();
        return;
    }
    switch (step) {
    case kSelect:
        send(true, cmd::PairingSelect, kSelected);
        return;
    case kSelected:
        if (StillWaiting(step))
            return;
        // A good reply only means that the select was accepted. Whether the pairing succeeds shows
        // in the status reads that follow, which get a fresh poll count.
        if (ReplyOk()) {
            setState(pairing::kSelectAccepted);
            m_polls = 0;
            m_text->move(63, 31);
            m_text->setText(QStringLiteral("Get Information..."));
            Arm(kReadStatus, kStatusPollMs);
        } else {
            setState(pairing::kSelectFailed);
            Arm(kFailed, kPollMs);
        }
        return;
    case kReadStatus:
        send(false, cmd::Status, kStatusRead);
        return;
    case kStatusRead: {
        if (StillWaiting(step))
            return;
        const int result = m_engine->Result();
        // A refused status read does not end the run: the state in the record is judged as after a
        // good one, and polling can go on. Any other result counts as a broken link.
        if (result != kLinkDone && result != kLinkRefused) {
            setState(pairing::kPairingFailed);
            Arm(kFailed, kPollMs);
            return;
        }
        // On leads to the information read and off ends the run as failed. Any other state counts
        // as still pairing, and the reply that brings m_polls up to kStatusPollLimit stops the
        // polling without a further wait.
        const std::uint8_t remote = ch->transmitterStatus.rfRemoteState;
        if (remote == rfremote::kOn) {
            setState(pairing::kRemoteOn);
            Arm(kReadInformation, kPollMs);
        } else if (remote == rfremote::kOff) {
            setState(pairing::kPairingFailed);
            message(QStringLiteral("The pairing process failed."), MsgIconError);
            end();
        } else if (++m_polls >= kStatusPollLimit) {
            setState(pairing::kPairingFailed);
            // Makes scanOffReplied say that the pairing failed; left false, the message would
            // speak of a cancellation.
            m_endOnly = true;
            showWaiting();
            Arm(kScanOff, kPollMs);
        } else {
            setState(pairing::kStillPairing);
            Arm(kReadStatus, kStatusPollMs);
        }
        return;
    }
    case kReadInformation:
        send(false, cmd::TransmitterInfo, kInformationRead);
        return;
    case kInformationRead:
        if (StillWaiting(step))
            return;
        setState(ReplyOk() ? pairing::kInformationRead : pairing::kInformationFailed);
        // A failed information read goes straight to the error step, so the check never runs
        // without that information.
        Arm(ReplyOk() ? kReadCheck : kFailed, kPollMs);
        return;
    case kReadCheck:
        send(false, cmd::TxGroupChannelResult, kCheckRead);
        return;
    case kCheckRead:
        if (StillWaiting(step))
            return;
        if (!ReplyOk()) {
            setState(pairing::kCheckFailed);
            Arm(kFailed, kPollMs);
            return;
        }
        check(*ch);
        return;
    case kComplete:
        m_text->setText(QStringLiteral("Pairing Select Complete!"));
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

// Result 1 passes whatever the status, and result 0 passes with status 0 or 1. Result 0 with
// status 2, 3 or 4 names the setting that does not match. Everything else is reported as strange:
// result 0 with status 7 blames the status, result 5 blames the result.
void CPairingSelect::check(const ChannelRecord& ch)
{
    const std::uint8_t r = ch.gpChResult[0];
    const std::uint8_t s = ch.gpChResult[1];
    // kCheckPaired serves here a second time, as the highest status that still passes.
    if (r == kCheckPaired || (r == kCheckDone && s <= kCheckPaired)) {
        setState(pairing::kPaired);
        Arm(kComplete, kPollMs);
        return;
    }
    if (r == kCheckDone && s >= kStatusBandUnmatch && s <= kStatusChannelUnmatch) {
        static const char* const what[] = {"band", "group", "channel"};
        // Status 3 gives index 1, "group". The range test above keeps the index within the three
        // names, so a new status value needs both the bounds and the table extended.
        message(QStringLiteral("The %1 setting of the receiver and the transmitter is unmatch.")
                    .arg(QLatin1String(what[s - kStatusBandUnmatch])),
                MsgIconInformation);
        setState(pairing::kCheckFailed);
        end();
        return;
    }
    message(r == kCheckDone ? QStringLiteral("The status of GP/CH is strange")
                            : QStringLiteral("The result of GP/CH is strange"),
            MsgIconError);
    end();
}
