#pragma once
// The single transmitter loads (modes 5 and 8): one channel's transmitter
// settings go to the transmitter through its receiver.
#include "loadsettings/LoadAllSequence.h"

class LoadSingleTransmitter : public LoadSequenceSupport {
public:
    using LoadSequenceSupport::LoadSequenceSupport;

    // False when the step is not one of the load's.
    bool RunStep(int step);

private:
    void takeReceiver();
    bool checkStep(int step);
    void verdict();
    bool restoreEnd(int step);
    bool finalSteps(int step);
    void finish(bool loaded);

    // The receiver's checks of the all-devices load, then the load pass of its transmitter phase.
    LoadAllSequence m_receiverChecks{d};
    LoadTransmitterPhase m_transmitterPhase{d};
    int m_retryCount = 0;
    // The base unit holding the receiver did not answer its connect or slot
    // request; the verdict counts the receiver silent.
    bool m_holderFailed = false;
};
