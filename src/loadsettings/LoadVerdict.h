#pragma once
// What a load run has found. The device at hand gathers its own marks (did
// it answer, do its model, destination and transmitters match); closing it
// folds them into the run's totals, which decide whether the run sends and
// whether it ends loaded. A step whose request failed is held until the
// device's verdict takes it.
#include <cstdint>

class LoadVerdict {
public:
    // All well, nothing failed.
    void Reset() { *this = LoadVerdict(); }

    // A step's request failed.
    void FailStep() { m_stepFailed = true; }
    void ForgetStepFailure() { m_stepFailed = false; }
    bool StepFailed() const { return m_stepFailed; }
    // Whether a step failed; the failure is taken (cleared).
    bool TakeStepFailure();

    // --- The receiver at hand ---
    void StartReceiver();
    void ReceiverModelDiffers() { m_modelMatches = false; }
    void ReceiverDestinationDiffers() { m_destinationMatches = false; }
    void TransmitterDiffers(int channel) { (channel == 2 ? m_ch2TransmitterMatches : m_ch1TransmitterMatches) = false; }
    bool ReceiverResponded() const { return m_deviceResponded; }
    bool ReceiverModelMatches() const { return m_modelMatches; }
    bool ReceiverDestinationMatches() const { return m_destinationMatches; }
    bool TransmitterMatches(int channel) const
    {
        return channel == 2 ? m_ch2TransmitterMatches : m_ch1TransmitterMatches;
    }
    // The receiver's marks into the run's: a failed step counts as no
    // response; the destination counts only when `destination`.
    void CloseReceiver(bool destination = true);
    // A receiver that stopped answering: neither it nor all receivers responded.
    void ReceiverLost() { m_deviceResponded = m_allReceiversResponded = false; }

    // --- The base unit at hand ---
    void StartBaseUnit() { m_baseUnitResponded = m_baseUnitModelMatches = true; }
    void ExpectBaseUnitAnswer() { m_baseUnitResponded = true; }
    void BaseUnitSilent() { m_baseUnitResponded = false; }
    void BaseUnitModelDiffers() { m_baseUnitModelMatches = false; }
    bool BaseUnitResponded() const { return m_baseUnitResponded; }
    bool BaseUnitModelMatches() const { return m_baseUnitModelMatches; }
    // The base unit's marks into the run's.
    void CloseBaseUnit();
    // A base unit that stopped answering: neither it nor all base units responded.
    void BaseUnitLost() { m_baseUnitResponded = m_allBaseUnitsRespond = false; }
    // Slots that hold other receivers than stored count against all base units answering.
    void BaseUnitSlotsDiffer() { m_allBaseUnitsRespond = false; }

    // A device refused the region or the firmware: the run stops after the compare.
    void RegionRefused() { m_noRegionError = false; }
    bool RegionAccepted() const { return m_noRegionError; }

    // --- The run's totals ---
    bool AllReceiversResponded() const { return m_allReceiversResponded; }
    bool AllDestinationsMatch() const { return m_allDestinationsMatch; }
    bool AllReceiverModelsMatch() const { return m_allModelsMatch; }
    bool AllBaseUnitsRespond() const { return m_allBaseUnitsRespond; }
    bool AllBaseUnitModelsMatch() const { return m_allBaseUnitModelsMatch; }
    // Every device answered, matches and took region and firmware: the run sends.
    bool ComparedClean() const;
    // The send counts what did not take from here on.
    void StartSending() { m_allApplied = true; }
    void SettingNotApplied() { m_allApplied = false; }
    bool AllApplied() const { return m_allApplied; }
    // Every receiver and base unit answered and took what was sent.
    bool SentClean() const { return m_allReceiversResponded && m_allApplied && m_allBaseUnitsRespond; }

private:
    bool m_stepFailed = false;
    bool m_noRegionError = true;
    bool m_deviceResponded = true, m_modelMatches = true, m_destinationMatches = true;
    bool m_ch1TransmitterMatches = true, m_ch2TransmitterMatches = true;
    bool m_baseUnitResponded = true, m_baseUnitModelMatches = true;
    bool m_allApplied = true;
    bool m_allReceiversResponded = true, m_allDestinationsMatch = true, m_allModelsMatch = true;
    bool m_allBaseUnitsRespond = true, m_allBaseUnitModelsMatch = true;
};
