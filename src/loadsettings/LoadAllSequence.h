#pragma once
// The all-devices load (modes 0 and 1) and the selected-devices load
// (mode 2, and a stored mode 3): compare phase, send phase and transmitter
// phase on the load run's step engine. Mode 2 is the same sequence with
// the selection deciding where modes 0 and 1 branch on the mode.
#include "loadsettings/LoadSendPhase.h"
#include "loadsettings/LoadTransmitterPhase.h"

#include <cstdint>

struct LinkState;

namespace loadall {
// The steps of the all-devices and selected-devices loads, by the numbers
// their timers have always had (the logs show them).
enum Step : int {
    // Compare phase: fixed receivers
    FixedTake = 6, FixedConnectWait = 7, FixedModel = 8, FixedModelWait = 9, FixedVersion = 10, FixedVersionWait = 11,
    FixedDestination = 12, FixedDestinationWait = 13, FixedTx1Info = 16, FixedTx1InfoWait = 17, FixedTx2Info = 18,
    FixedTx2InfoWait = 19, FixedVerdict = 20,
    // Base units
    ZqTake = 339, ZqConnect = 250, ZqConnectWait = 251, ZqModel = 252, ZqModelWait = 253, ZqVersion = 254,
    ZqVersionWait = 255, ZqSlots = 2, ZqSlotsWait = 3, ZqVerdict = 256,
    // Portable receivers, then the verdict of the phase
    PortableTake = 341, PortablePreConnect = 283, PortablePreConnectWait = 284, PortableConnect = 285,
    PortableConnectWait = 286, PortableModel = 287, PortableModelWait = 288, PortableVersion = 289,
    PortableVersionWait = 290, PortableDestination = 291, PortableDestinationWait = 292, PortableTx1Info = 293,
    PortableTx1InfoWait = 294, PortableTx2Info = 295, PortableTx2InfoWait = 296, PortableVerdict = 297,
    CompareVerdict = 342,
    // Send phase: fixed receivers
    SendFixedTake = 21, AntAttWait = 22, AntDc = 23, AntDcWait = 24, SyncSource = 25, SyncSourceWait = 26,
    ReceiverName = 27, ReceiverNameWait = 28, DelayAdjust = 29, DelayAdjustWait = 30, BandBlock = 31,
    BandBlockWait = 32, UnitBand = 33, UnitBandWait = 34, AlertFunctions = 35, AlertFunctionsWait = 36,
    QlSensitivity = 37, QlSensitivityWait = 38, Ch1Band = 41, Ch1BandWait = 42, Ch1GpCh = 43, Ch1GpChWait = 44,
    Ch1Trigger = 45, Ch1TriggerWait = 46, Ch1Codec = 47, Ch1CodecWait = 48, Ch1AfOutput = 49, Ch1AfOutputWait = 50,
    Ch1BalOut = 51, Ch1BalOutWait = 52, Ch1UnbalOut = 53, Ch1UnbalOutWait = 54, Ch1GroundLift = 55,
    Ch1GroundLiftWait = 56, Ch1RfRemote = 57, Ch1RfRemoteWait = 58, Ch1EncryptionChoice = 59, Ch1Encryption = 60,
    Ch1EncryptionWait = 61, Ch1Password = 62, Ch1PasswordWait = 63, Ch2Band = 66, Ch2BandWait = 67, Ch2GpCh = 68,
    Ch2GpChWait = 69, Ch2Trigger = 70, Ch2TriggerWait = 71, Ch2Codec = 72, Ch2CodecWait = 73, Ch2AfOutputWait = 74,
    Ch2AfOutput = 75, Ch2BalOut = 76, Ch2BalOutWait = 77, Ch2UnbalOut = 78, Ch2UnbalOutWait = 79, Ch2GroundLift = 80,
    Ch2GroundLiftWait = 81, Ch2RfRemote = 82, Ch2RfRemoteWait = 83, Ch2EncryptionChoice = 84, Ch2Encryption = 85,
    Ch2EncryptionWait = 86, Ch2Password = 87, Ch2PasswordWait = 88, FixedReadBack = 89, FixedReadBackWait = 90,
    SendFixedDone = 91,
    // Base units
    SendZqTake = 343, ZqAntAtt = 257, ZqAntDc = 259, ZqAnalogOut = 261, ZqAesEbu = 263, ZqSyncSource = 265,
    ZqPhones = 267, ZqName = 269, ZqAlertFunction = 271, ZqQlSensitivity = 273, ZqReadBack = 277, SendZqDone = 279,
    // Portable receivers
    SendPortableTake = 345, PortableAntAtt = 298, PortableAntAttWait = 299, PortableName = 300,
    PortableNameWait = 301, PortableDelayAdjust = 302, PortableDelayAdjustWait = 303, PortableReadBeforeCh1 = 334,
    PortableReadBeforeCh1Wait = 335, PortableReadBeforeCh2 = 336, PortableReadBeforeCh2Wait = 337,
    PortableCh1Band = 304, PortableCh1BandWait = 305, PortableCh2Band = 306, PortableCh2BandWait = 307,
    PortableCh1GpCh = 308, PortableCh1GpChWait = 309, PortableCh2GpCh = 310, PortableCh2GpChWait = 311,
    PortableCh1Codec = 312, PortableCh1CodecWait = 313, PortableCh2Codec = 314, PortableCh2CodecWait = 315,
    PortableCh1AfOutput = 316, PortableCh1AfOutputWait = 317, PortableCh2AfOutput = 318,
    PortableCh2AfOutputWait = 319, PortableCh1RfRemote = 320, PortableCh1RfRemoteWait = 321,
    PortableCh2RfRemote = 322, PortableCh2RfRemoteWait = 323, PortableCh1Encryption = 324,
    PortableCh1EncryptionWait = 325, PortableCh2Encryption = 326, PortableCh2EncryptionWait = 327,
    PortableCh1Password = 328, PortableCh1PasswordWait = 329, PortableCh2Password = 330,
    PortableCh2PasswordWait = 331, PortableReadBack = 332, PortableReadBackWait = 333, SendPortableDone = 338,
    // Then the transmitter phase (loadtx::SleepRead), or the end
    SendDone = 346, TransmitterPhase = 92,
};
} // namespace loadall

namespace loadtx {
// The steps of the transmitter phase, which the single transmitter loads
// share from LoadTake on.
enum Step : int {
    // Sleep pass
    SleepRead = 92, SleepReadWait = 93, SleepCh1 = 94, SleepCh1Wait = 95, SleepCh2Decision = 96, SleepCh2 = 97,
    SleepCh2Wait = 98, SleepCheck = 99, SleepNext = 100,
    // Load pass: wake, group/channel and codec transfers
    LoadTake = 101, Wake = 104, WakeWait = 105, GpChTransfer = 107, GpChTransferDone = 108, GpChResult = 109,
    GpChResultWait = 110, GpChStatus = 111, GpChStatusWait = 112, CodecTransfer = 113, CodecTransferDone = 114,
    CodecResult = 115, CodecResultWait = 116, SettingsStatus = 117, SettingsStatusWait = 118,
    // The eight settings, five steps each
    ItemLcf = 119, ItemInputLevel = 124, ItemAtt = 129, ItemPhantom = 134, ItemName = 139, ItemInternalSg = 144,
    ItemPowerLock = 149, ItemRfPower = 154,
    // Encryption and secure key
    Encryption = 159, EncryptionMode = 160, EncryptionModeWait = 161, Password = 164, PasswordWait = 166,
    PasswordModeWait = 168, PasswordStatusWait = 169, SecureKeyReady = 170, SecureKeyReadyWait = 171,
    SecureKeyStart = 172, SecureKeyStartWait = 173, SecureKeyPoll = 174, SecureKeyPollWait = 175, SecureKeyMode = 176,
    SecureKeyModeWait = 177, SecureKeyFinish = 178, SecureKeyFinishWait = 179, SecureKeyResultPoll = 180,
    SecureKeyResultPollWait = 181, SecureKeyDone = 182,
    // Marks, back to sleep, next channel
    MarksRead = 183, MarksReadWait = 184, BackToSleep = 185, BackToSleepWait = 186, ChannelDone = 187,
    ReceiverDone = 188,
    // Restore pass
    RestoreRead = 189, RestoreReadWait = 190, RestoreCh1 = 191, RestoreCh1Wait = 192, RestoreCh2Decision = 193,
    RestoreCh2 = 194, RestoreCh2Wait = 195, RestoreCheck = 196, RestoreNext = 197,
    // The transfers' shared wait
    TransferWait = 198,
};
} // namespace loadtx

// The compare phase of the all-devices and selected-devices loads, then
// their send phase and, with transmitters, their transmitter phase.
class LoadAllSequence : public LoadSendPhase {
public:
    using LoadSendPhase::LoadSendPhase;

    // False when the step is not one of these sequences'.
    bool RunStep(int step);
    // The check requests (FixedConnectWait to FixedTx2InfoWait) and the send
    // phase (SendFixedTake to FixedReadBackWait) of a fixed receiver, which the
    // single loads share.
    bool ReceiverCheckOrSendStep(int step);

private:
    const LinkState* socketState(std::uint32_t address, bool baseUnit);
    bool receiverVerdict();
    bool versionRefused(std::uint32_t address, bool baseUnit);
    int transmitterInfoStep(int ch1Step, int ch2Step, int doneStep, bool wanted);
    void fixedTake();
    bool compareReply(int step, std::uint32_t pollMs, const char* label);
    bool receiverVerdictEnds(const char* model);
    void fixedVerdict();
    void zqTake();
    void baseUnitComparePair(int r, int nextStep);
    void zqVerdict();
    void portableTake();
    int portableAfterIdentity();
    void portableComparePair(int step);
    void portableVerdict();
    void compareVerdict();
    bool comparePhase(int step);

    LoadTransmitterPhase m_transmitterPhase{d};
};
