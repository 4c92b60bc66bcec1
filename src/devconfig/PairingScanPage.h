#pragma once
// The page that tells the operator what to do on the transmitter and, on
// Next, starts the pairing scan of the chosen channel: the detected
// transmitters follow, or the last page when nothing was found or the
// operator cancelled.
#include "devconfig/PairingPage.h"

class PairingScanPage : public PairingPage {
public:
    PairingScanPage(PairingSheet& sheet, int templateId, const int (&textIds)[5]);

protected:
    // Runs the list request for the entry; kGoOn when transmitters were detected.
    int StartScan(PairingEntry& entry);
};
