#pragma once
// Where a load run is: the receiver, channel and base unit it works on, and
// what it noted of them on the way (the codes to compare with, the base
// unit slots that differ, whether the target was connected already).
#include <array>
#include <cstdint>

struct ReceiverRecord;

class LoadPosition {
public:
    // A run begins: the first receiver and channel, nothing noted.
    void Start();

    // The receiver, as an index in g_receiverIps.
    int Receiver() const { return m_receiver; }
    void TakeReceiver(int index) { m_receiver = index; }
    // On to the next receiver; false when there is none.
    bool NextReceiver();
    // Past the last receiver: a phase that walks them is over.
    void PassAllReceivers();
    // The first receiver and the first base unit.
    void Rewind() { m_receiver = m_baseUnit = 0; }
    // The first receiver's first channel.
    void RewindChannels() { m_receiver = m_channel = 0; }

    // The channel, 0 CH1 and 1 CH2.
    int Channel() const { return m_channel; }
    void TakeChannel(int channel) { m_channel = channel; }
    void OtherChannel() { m_channel = m_channel == 0 ? 1 : 0; }

    // The base unit, as an index in g_baseUnitIps.
    int BaseUnit() const { return m_baseUnit; }
    void TakeBaseUnit(int index) { m_baseUnit = index; }
    // On to the next base unit; false when there is none.
    bool NextBaseUnit();

    // A base unit slot whose receiver differs from the stored one.
    void ClearSlots() { m_slotDiffers.fill(0); }
    void SlotDiffers(int slot) { m_slotDiffers[std::size_t(slot)] = m_slotDiffers[3] = 1; }
    bool Differs(int slot) const { return m_slotDiffers[std::size_t(slot)] != 0; }
    bool AnySlotDiffers() const { return m_slotDiffers[3] != 0; }

    // What the selection chose of the portable receiver taken.
    void NoteSelection(int receiverClass) { m_portableReceiverClass = receiverClass; }
    bool PortableReceiverChosen() const { return m_portableReceiverClass == 7; }

    // The stored codes a device's read-back is compared with.
    void KeepStoredCodes(const ReceiverRecord& rx);
    void KeepStoredModel(int model) { m_savedModelCode = std::uint8_t(model); }
    int StoredModel() const { return m_savedModelCode; }
    int StoredDestination() const { return m_savedDestinationCode; }
    // The model of the receiver at hand, which decides what is sent to it.
    void NoteModel(int model) { m_currentModelCode = model; }
    int Model() const { return m_currentModelCode; }

    // The single loads' target: the base unit the requests go to.
    void TakeSingleTarget(std::uint32_t address) { m_singleTargetAddress = address; }
    std::uint32_t SingleTarget() const { return m_singleTargetAddress; }
    // Whether the target receiver was connected before the run (it stays so).
    void NoteTargetConnected(bool connected) { m_targetConnected = connected; }
    bool TargetConnected() const { return m_targetConnected; }
    // Whether the base unit was connected before the run: its connect and close are skipped.
    void NoteBaseUnitConnected(bool connected) { m_baseUnitConnected = connected; }
    bool BaseUnitConnected() const { return m_baseUnitConnected; }

private:
    int m_receiver = 0;
    int m_channel = 0;
    int m_baseUnit = 0;
    std::array<std::uint8_t, 4> m_slotDiffers{}; // per slot, and [3] for any
    int m_portableReceiverClass = 0;
    std::uint8_t m_savedModelCode = 0, m_savedDestinationCode = 0;
    int m_currentModelCode = 0;
    std::uint32_t m_singleTargetAddress = 0;
    bool m_targetConnected = false;
    bool m_baseUnitConnected = false;
};
