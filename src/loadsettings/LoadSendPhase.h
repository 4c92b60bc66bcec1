#pragma once
// The send phase of the all-devices and selected-devices loads, and the
// helpers it shares with their compare phase.
#include <cstdint>

class LoadRun;
struct BaseUnitRecord;
struct ReceiverLoadChecks;

namespace loadall {

// The fixed receiver's entry in the selection (taken by FixedTake and SendFixedTake).
const ReceiverLoadChecks& fixedChecks(LoadRun& d);
// Marks `bits` in byte `byte` of the current receiver's compare marks.
void mark(LoadRun& d, int byte, std::uint8_t bits);
// From the current index on, the first receiver not housed in a base unit.
bool takeFixedReceiver(LoadRun& d);
// From the current slot on, the next portable receiver of the current base
// unit to take; its slot, or -1 when the base unit has no more.
int takePortableSlot(LoadRun& d, bool skipDiffering, int question, int wanted);

// From the current base-unit index on, the first registered base unit; it
// becomes the current device, from its first slot. Null when none is left.
BaseUnitRecord* takeBaseUnit(LoadRun& d);

// The send steps of fixed receivers, base units and portable receivers;
// false when the step is not theirs.
bool fixedSendStep(LoadRun& d, int step);
bool baseUnitSendStep(LoadRun& d, int step);
bool portableSendStep(LoadRun& d, int step);
// The end of the send phase: the transmitter phase or the summary.
void sendDone(LoadRun& d);

} // namespace loadall
