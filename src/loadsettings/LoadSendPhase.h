#pragma once
// The send phase of the all-devices and selected-devices loads, and the
// helpers it shares with their compare phase.
#include "loadsettings/LoadSequenceSupport.h"

#include <cstdint>

struct BaseUnitRecord;
struct ChannelRecord;
struct ReceiverLoadChecks;

class LoadSendPhase : public LoadSequenceSupport {
public:
    using LoadSequenceSupport::LoadSequenceSupport;

protected:
    // The fixed receiver's entry in the selection (taken by FixedTake and SendFixedTake).
    const ReceiverLoadChecks& fixedChecks();
    // Marks `bits` in byte `byte` of the current receiver's compare marks.
    void mark(int byte, std::uint8_t bits);
    // From the current index on, the first receiver not housed in a base unit.
    bool takeFixedReceiver();
    // From the current slot on, the next portable receiver of the current base
    // unit to take; its slot, or -1 when the base unit has no more.
    int takePortableSlot(bool skipDiffering, int question, int wanted);
    // From the current base-unit index on, the first registered base unit; it
    // becomes the current device, from its first slot. Null when none is left.
    BaseUnitRecord* takeBaseUnit();

    // The send steps of fixed receivers, base units and portable receivers;
    // false when the step is not theirs.
    bool fixedSendStep(int step);
    bool baseUnitSendStep(int step);
    bool portableSendStep(int step);
    // The end of the send phase: the transmitter phase or the summary.
    void sendDone();

    // The fixed receivers taken so far (1-based position of the current one),
    // the next slot of the current base unit, and what the selection chose of
    // the portable receiver's transmitters.
    int m_fixedPosition = 0;
    std::uint8_t m_slot = 0;
    int m_portableTransmitterClass = 0;

private:
    bool isModel(int model);
    bool isSingle();
    bool codecGated(const ChannelRecord* ch);
    bool sendsEncryption();
    void sendIf(bool wanted, int commandIndex, int channel, int waitStep, int skipStep);
    void sendFixedTake();
    int afterSendWait(int step);
    void closeReceiverSend(bool compared);
    void sendFixedDone();
    void sendZqTake();
    void sendZqDone();
    void sendPortableTake();
    bool portableSendsEncryption();
    void sendPortableDone();
};
