#pragma once
// The encryption and secure key steps of the transmitter phase, and the
// helpers of that phase they share.
#include <cstdint>

class LoadRun;
struct ChannelRecord;

namespace loadtx {

// 1 for CH1, 2 for CH2, by the current channel index.
int channelNo(const LoadRun& d);
// The current receiver's record of that channel.
ChannelRecord* chan(const LoadRun& d);
// The transmitter's power state (low nibble of its first status byte); 1 without a record.
std::uint8_t state(const ChannelRecord* ch);
std::uint8_t family(const ChannelRecord* ch);
// The transmitter is linked by RF remote.
bool linked(const ChannelRecord* ch);
bool infoFlag(const ChannelRecord* ch);
std::uint8_t& markByte(LoadRun& d, int channel, int k);
void setMark(LoadRun& d, int channel, int k, std::uint8_t bit, bool on);
// The backed-up receiver settings back into the records, when there is a backup.
void restoreIfHeld(LoadRun& d);
// To read status: back up, then a status request to the receiver at the current index.
void readStatus(LoadRun& d, int waitStep, std::uint32_t delay);
// A failure note for the current receiver; the run's error is set.
void fail(LoadRun& d, const char* label);

// Encryption mode, password and secure key; false when the step is not one of them.
bool encryptionSteps(LoadRun& d, int step);

} // namespace loadtx
