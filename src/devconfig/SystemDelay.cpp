/*
 * Turns the raw sample counts and rate codes of both channels into the four delay texts of the
 * Utility page. A text stays at the dashes unless its channel passes each check, so an early
 * return leaves four dashes.
 */
#include "devconfig/SystemDelay.h"

#include <algorithm>
#include <cmath>

namespace {
const QString kNoDelay = QStringLiteral("-.-ms");

double seconds(const DelayPair& p) { return double(p.count) / DelayRateHz(p.rateCode); }

// Out-of-range values mean the device has nothing sensible to say.
double delayMs(const DelayPair& tx, const DelayPair& path)
{
    // With 100 samples on each leg at 48000 Hz the sum is 4.1667 ms and a quarter of it is 1.0417;
    // the result is cut, not rounded, to 1.0.
    double v = (seconds(tx) + seconds(path)) * 0.25 * 1000.0;
    if (v < 0.0 || v > 10.0)
        v = 0.0;
    return std::floor(v * 10.0) / 10.0;
}

QString ms(double v) { return QString::asprintf("%.1fms", v); }
} // namespace

int DelayRateHz(std::uint8_t code)
{
    switch (code) {
    case 2: return 96000;
    case 3: return 32000;
    case 4: return 44100;
    default: return 48000;
    }
}

std::array<QString, 4> ComputeDelayTexts(const SystemDelayInput& in)
{
    std::array<QString, 4> out{kNoDelay, kNoDelay, kNoDelay, kNoDelay};
    if (in.disconnected)
        return out;
    double d[2], a[2];
    for (int c = 0; c < 2; ++c) {
        d[c] = delayMs(in.channel[c].transmitter, in.channel[c].digital);
        a[c] = delayMs(in.channel[c].transmitter, in.channel[c].analog);
    }
    const bool bothValid = in.channel[0].transmitterValid && in.channel[1].transmitterValid;
    for (int c = 0; c < 2; ++c) {
        const ChannelDelayInput& ch = in.channel[c];
        double dv = d[c], av = a[c];
        bool numbers = ch.transmitterValid;
        // Both transmitters must be valid, or a stale count could win the maximum and show on both
        // channels.
        if (in.delayAdjust && bothValid) {
            dv = std::max(d[0], d[1]);
            av = std::max(a[0], a[1]);
            numbers = true;
        }
        // Checked after the maximum, so a mismatch blanks its own channel alone.
        if (numbers && ch.codecMismatch)
            numbers = false;
        if (numbers && (in.channelPresence & (1 << c))) {
            out[c * 2] = ms(dv);
            out[c * 2 + 1] = ms(av);
        }
    }
    return out;
}
