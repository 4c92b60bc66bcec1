#pragma once
// The single base unit and portable receiver loads (modes 6 and 7).
#include "loadsettings/LoadSequenceSupport.h"

class LoadSingleBaseUnit : public LoadSequenceSupport {
public:
    using LoadSequenceSupport::LoadSequenceSupport;

    // False when the step is not one of the load's.
    bool RunStep(int step);

private:
    bool baseUnitMode();
    bool beforeSend(int step, const int* row);
    int destinationOf(int step);
    int afterSuccess(int step, const int* row);
    void portableVerdict();
    void baseUnitVerdict();
    void baseUnitCompare();
    void finish(bool loaded, bool viaTable);

    // The base unit holding the portable receiver did not answer its
    // connect or slot request; the receiver's verdict counts it silent.
    bool m_holderFailed = false;
};
