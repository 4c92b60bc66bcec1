#pragma once
// The encryption and secure key steps of the transmitter phase, and the
// helpers of that phase they share.
#include "loadsettings/LoadSequenceSupport.h"

#include <cstdint>

struct ChannelRecord;

namespace loadtx {

// The transmitter's power state (low nibble of its first status byte); 1 without a record.
std::uint8_t state(const ChannelRecord* ch);
std::uint8_t family(const ChannelRecord* ch);
// The transmitter is linked by RF remote.
bool linked(const ChannelRecord* ch);
bool infoFlag(const ChannelRecord* ch);

} // namespace loadtx

class LoadTransmitterSecureKey : public LoadSequenceSupport {
public:
    using LoadSequenceSupport::LoadSequenceSupport;

protected:
    // Encryption mode, password and secure key; false when the step is not one of them.
    bool encryptionSteps(int step);

    // 1 for CH1, 2 for CH2, by the current channel index.
    int channelNo();
    // The current receiver's record of that channel.
    ChannelRecord* chan();
    std::uint8_t& markByte(int channel, int k);
    void setMark(int channel, int k, std::uint8_t bit, bool on);
    // The backed-up receiver settings back into the records, when there is a backup.
    void restoreIfHeld();
    // To read status: back up, then a status request to the receiver at the current index.
    void readStatus(int waitStep, std::uint32_t delay);
    // A failure note for the current receiver; the run's error is set.
    void fail(const char* label);

    // Status reads of the channel under way.
    int m_statusPollCount = 0;

private:
    void secureKeyResult(int code);
    void sendSecureKeyStatus(int waitStep);
    bool secureKeySteps(int step);

    std::uint8_t m_encryptionMode = 0; // the channel's, as its status reported it
    int m_secureKeyPollCount = 0;
    int m_secureKeyResult = 0; // 0 written, else why not
};
