#pragma once
// Small pieces every load sequence uses: arming, the inline send and wait
// steps, the device names of the status line and the selection questions.
#include "loadsettings/LoadCheckTable.h"
#include "loadsettings/LoadCommandTable.h"
#include "loadsettings/LoadDelays.h"
#include "loadsettings/LoadRun.h"
#include "loadsettings/LoadSettingsFrame.h"

#include <QString>

#include <cstddef>
#include <cstdint>

class CDataManager;
struct BaseUnitRecord;
struct ReceiverRecord;

namespace loadseq {

inline void arm(LoadRun& d, int step, std::uint32_t ms) { d.engine().Arm(step, ms); }
inline void next(LoadRun& d, int step) { d.engine().Arm(step, loadDelays().next); }

// An inline send step to the receiver at the current index.
void sendToReceiver(LoadRun& d, int commandIndex, int channel, int waitStep, bool keep = true);
using Reply = DeviceStepEngine::Reply;
// An inline wait step; a pending reply re-arms it after `pollMs`.
Reply awaitReply(LoadRun& d, int step, std::uint32_t pollMs);

// The name the status line shows: the record's name, "<dotted address>"
// when it has none, "&" doubled.
QString deviceName(const LoadRun& d, const char* name16, std::uint32_t address);
// "Now loading settings of "name"..."
void showLoading(LoadRun& d, const char* name16, std::uint32_t address);

// "... failed to load some settings to a device. ..." of the single loads.
const QString& failedSomeText();
// Step 91 of the single receiver loads: the read-back compared with the
// sent settings, the receiver put back, and the run's verdict.
void compareSingleReceiver(LoadRun& d);

// Summary sentences the loads share.
const QString& regionErrorText();
const QString& typeMismatchText(); // "A setting of "Receiver Type" ..."
const QString& notAppliedText();   // "Some settings are not applied ..."
const QString& confirmMarksText(); // "Please confirm settings which are indicated by yellow ..."
QString versionUnmatchText(const char* model);
// The one-device "does not response" sentence; `baseUnits` names base units too.
QString singleNoResponseText(bool baseUnits);

// The response, destination (when `destination`) and model marks of a
// single receiver's verdict; a failed step counts as no response.
void singleReceiverMarks(LoadRun& d, ReceiverRecord& rx, bool destination = true);
// The response and model marks of a base unit's verdict.
void baseUnitMarks(LoadRun& d, BaseUnitRecord& zq);
// The region, receiver type and firmware sentences of a single load's verdict
// for the device at `address`; a region or version refusal clears m_verdict.noRegionError.
void identityVerdict(LoadRun& d, std::uint32_t address, bool baseUnit, bool modelsMatch, const char* model);

// The target receiver taken for a single load: codes saved, marks cleared.
void prepareSingleReceiver(LoadRun& d);
// Sends `commandIndex` to the target receiver unless it is connected
// already; a connected one goes straight on to step 8.
void connectTarget(LoadRun& d, int commandIndex, int waitStep);

// The device list shows the program busy.
void showBusy(LoadRun& d);

// The base unit whose slots hold `address`, or null.
BaseUnitRecord* holdingBaseUnit(LoadRun& d, std::uint32_t address);

// The single loads' target receiver (or base unit), as g_loadTargetAddress holds it.
std::uint32_t target();
// Index of a receiver channel's entry in the per-channel tables.
inline std::size_t slotOf(const LoadRun& d, int channel)
{
    return std::size_t(2 * d.m_at.currentIndex + channel - 1);
}
bool singleTransmitter(const LoadRun& d);
bool isSelection(const LoadRun& d);
int loadMode(const LoadRun& d);
LoadCheckTable& checks(LoadRun& d);

// The index of an address in g_receiverIps, or -1.
int receiverIndexOf(std::uint32_t address);

} // namespace loadseq
