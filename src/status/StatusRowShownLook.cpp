#include "status/StatusRowShownLook.h"

#include "status/StatusRowLayout.h"
#include "status/StatusRowRepaint.h"

void KeepShownColumns(RowLook& look, std::uint16_t word)
{
    const auto shown = [word](std::uint16_t bits) { return (word & bits) != 0; };
    // The status bits each column draws: RF on and alert peak; QL; the AF
    // peak lamp; encryption and codec over the AF meter. Bits no column
    // draws change nothing.
    std::uint8_t status0 = 0;
    status0 |= shown(kColRfIndicator) ? 0x24 : 0;
    status0 |= shown(kColQl) ? 0x08 : 0;
    status0 |= shown(kColAfPeakLamp) ? 0x01 : 0;
    status0 |= shown(kColAfMeter) ? 0x50 : 0;
    look.status0 &= status0;
    if (!shown(kColRfMeter))
        look.rfA = look.rfB = look.indicator = 0;
    if (!shown(kColTrend)) {
        look.meterBars = 0;
        look.history.clear();
    }
    if (!shown(kColAfMeter)) {
        look.af = look.afPeak = look.heldPeak = 0;
        look.peakHold = 0;
        for (int& phase : look.frameBlink)
            phase = 0;
    }
    // A muted channel is tinted where a mute button stands, with or without its meter.
    if (!shown(kColAfMeter | kColMuteButton))
        look.afOutput = 0;
    if (!shown(kColBattery))
        look.battery = look.batteryByte = look.batteryValid = 0;
    if (!shown(kColLink))
        look.linkQuality = look.pairing = look.transmitter0 = 0;
    if (!shown(kColRfPower))
        look.rfPower = 0;
    if (!shown(kColSync))
        look.syncSource = 0;
    // Battery and sync blink at 500 ms: the phase counts where either shows.
    if (!shown(kColBattery | kColSync))
        look.blink500 = false;
}
