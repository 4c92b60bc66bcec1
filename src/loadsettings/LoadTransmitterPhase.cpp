#include "loadsettings/LoadAllSequence.h"

bool RunTransmitterPhaseStep(CLoadSettings&, int)
{
    return false;
}
