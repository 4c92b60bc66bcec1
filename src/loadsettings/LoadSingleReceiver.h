#pragma once
// The single receiver load (mode 4): one fixed receiver's settings, as a
// single-setting view wrote them into its records, go to the device.
#include "loadsettings/LoadAllSequence.h"

class LoadSingleReceiver : public LoadSequenceSupport {
public:
    using LoadSequenceSupport::LoadSequenceSupport;

    // False when the step is not one of the load's.
    bool RunStep(int step);

private:
    void fixedTake();
    void fixedVerdict();
    void finish(bool loaded);

    // The fixed receiver's checks and sends of the all-devices load.
    LoadAllSequence m_receiverChecks{d};
};
