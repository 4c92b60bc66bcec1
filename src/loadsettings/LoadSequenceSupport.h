#pragma once
// Small pieces every load sequence uses: arming, the inline send and wait
// steps, the device names of the status line and the selection questions.
#include "loadsettings/LoadCheckTable.h"
#include "loadsettings/LoadCommandTable.h"
#include "loadsettings/LoadDelays.h"
#include "loadsettings/LoadPairLibrary.h"
#include "loadsettings/LoadRun.h"
#include "loadsettings/LoadSettingsFrame.h"

#include <QString>

#include <cstddef>
#include <cstdint>

class CDataManager;
struct BaseUnitRecord;
struct ReceiverRecord;

namespace loadseq {

using Reply = DeviceStepEngine::Reply;

// "... failed to load some settings to a device. ..." of the single loads.
const QString& failedSomeText();

// Summary sentences the loads share.
const QString& regionErrorText();
const QString& typeMismatchText(); // "A setting of "Receiver Type" ..."
const QString& notAppliedText();   // "Some settings are not applied ..."
const QString& confirmMarksText(); // "Please confirm settings which are indicated by yellow ..."
QString versionUnmatchText(const char* model);
// The one-device "does not response" sentence; `baseUnits` names base units too.
QString singleNoResponseText(bool baseUnits);

// The single loads' target receiver (or base unit), as g_loadTargetAddress holds it.
std::uint32_t target();

// The index of an address in g_receiverIps, or -1.
int receiverIndexOf(std::uint32_t address);

} // namespace loadseq

// The base of every load sequence: a sequence is built over the run for the
// steps it takes and keeps nothing of its own; all it knows is in the run.
class LoadSequenceSupport {
public:
    explicit LoadSequenceSupport(LoadRun& run) : d(run) {}

protected:
    void arm(int step, std::uint32_t ms) { d.engine().Arm(step, ms); }
    void next(int step) { d.engine().Arm(step, loadDelays().next); }

    // An inline send step to the receiver at the current index.
    void sendToReceiver(int commandIndex, int channel, int waitStep, bool keep = true);
    // An inline wait step; a pending reply re-arms it after `pollMs`.
    loadseq::Reply awaitReply(int step, std::uint32_t pollMs);

    // The name the status line shows: the record's name, "<dotted address>"
    // when it has none, "&" doubled.
    QString deviceName(const char* name16, std::uint32_t address);
    // "Now loading settings of "name"..."
    void showLoading(const char* name16, std::uint32_t address);

    // Step 91 of the single receiver loads: the read-back compared with the
    // sent settings, the receiver put back, and the run's verdict.
    void compareSingleReceiver();
    // The response, destination (when `destination`) and model marks of a
    // single receiver's verdict; a failed step counts as no response.
    void singleReceiverMarks(ReceiverRecord& rx, bool destination = true);
    // The response and model marks of a base unit's verdict.
    void baseUnitMarks(BaseUnitRecord& zq);
    // The region, receiver type and firmware sentences of a single load's verdict
    // for the device at `address`; a region or version refusal is the verdict's.
    void identityVerdict(std::uint32_t address, bool baseUnit, bool modelsMatch, const char* model);

    // The read-back model and destination of the receiver at hand against the
    // stored ones: a difference is noted (the destination marked) and the
    // stored code put back.
    void compareStoredModel();
    void compareStoredDestination();

    // The target receiver taken for a single load: codes saved, marks cleared.
    void prepareSingleReceiver();
    // Sends `commandIndex` to the target receiver unless it is connected
    // already; a connected one goes straight on to step 8.
    void connectTarget(int commandIndex, int waitStep);
    // The device list shows the program busy.
    void showBusy();
    // The base unit whose slots hold `address`, or null.
    BaseUnitRecord* holdingBaseUnit(std::uint32_t address);

    // Index of a receiver channel's entry in the per-channel tables.
    std::size_t slotOf(int channel) const { return std::size_t(2 * d.At().Receiver() + channel - 1); }
    bool singleTransmitter();
    bool isSelection();
    int loadMode();
    LoadCheckTable& checks();

    // The run every step works on.
    LoadRun& d;
    // The send/wait pairs the sequences share.
    LoadPairLibrary m_pairs{d};
};
