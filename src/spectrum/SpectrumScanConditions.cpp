/*
 * Fills a zeroed scan-conditions record with its start values; the zeroing also supplies the NUL
 * after "spa" and its twelve blanks, and continuous scanning needs specifiedCount changed
 * afterwards.
 */
#include "spectrum/SpectrumScanConditions.h"

#include <cstring>

void InitSpectrumScanConditions(SpectrumScanConditions& c, int region)
{
    std::memset(&c, 0, sizeof c);
    std::memcpy(c.magic, "spa", 3);
    std::memset(c.magic + 3, ' ', 12);
    c.region = std::uint8_t(region);
    c.specifiedCount = 1;
    c.repeatCount = 1;
    c.intervalKHz = 125;
    c.setting = 2;
    c.tvGuardFlag = 1;
    c.tvGuardKHz = 250;
    c.otherDeviceGuardFlag = 1;
    c.otherDeviceGuardKHz = 500;
    c.spectrumGuardFlag = 1;
    c.spectrumGuardKHz = 125;
    c.detectThreshold = 20;
}
