#pragma once
// The all-devices load (modes 0 and 1) and the selected-devices load
// (mode 2, and a stored mode 3): compare phase, send phase and transmitter
// phase on the load dialog's step engine. Mode 2 is the same sequence with
// the selection deciding where modes 0 and 1 branch on the mode.
class CLoadSettings;

// False when the step is not one of these sequences'.
bool RunAllDevicesStep(CLoadSettings& d, int step);

// The transmitter phase (steps 92 to 198) of modes 1 and 2.
bool RunTransmitterPhaseStep(CLoadSettings& d, int step);

// The check requests (steps 7 to 13) and the send phase (21 to 90) of a
// fixed receiver, which the single receiver load shares.
bool RunReceiverCheckOrSendStep(CLoadSettings& d, int step);

// The single receiver load (mode 4).
bool RunSingleReceiverStep(CLoadSettings& d, int step);

// The single transmitter loads (modes 5 and 8).
bool RunSingleTransmitterStep(CLoadSettings& d, int step);

// The single base unit and portable receiver loads (modes 6 and 7).
bool RunSingleBaseUnitStep(CLoadSettings& d, int step);
