#pragma once
// The send/wait step pairs the load sequences share: each sends one request
// of the command table to a base unit or receiver, waits for its reply, and
// on a failure marks what did not take. In the order of the library; the
// sequences and the tests name them by index.
#include <cstdint>

class LoadRun;
struct LoadPairDef;

enum class LoadPair : int {
    BaseUnitConnect,
    BaseUnitModelCode,
    BaseUnitVersion,
    BaseUnitSlotAddresses,
    BaseUnitAntAtt,
    BaseUnitAntDc,
    BaseUnitAnalogOutLevel,
    BaseUnitAesEbuLevel,
    BaseUnitSyncSource,
    BaseUnitPhonesOutput,
    BaseUnitName,
    BaseUnitAlertFunction,
    BaseUnitQlSensitivity,
    BaseUnitReadBack,
    PortablePreConnect,
    ReceiverConnect,
    ReceiverModelCode,
    ReceiverVersion,
    ReceiverDestination,
    TransmitterInfo,
    ReceiverAntAtt,
    ReceiverName,
    ReceiverDelayAdjust,
    ChannelBand,
    ChannelGpCh,
    ChannelCodecMode,
    ChannelAfOutput,
    ChannelRfRemote,
    ChannelEncryptionMode,
    ChannelPassword,
    ReceiverReadBack,
};

// The pairs' steps of a run; a sequence keeps one.
class LoadPairLibrary {
public:
    explicit LoadPairLibrary(LoadRun& run) : m_run(run) {}

    // One step of `pair` (its send step or its wait step); channel pairs take
    // CH1 or CH2. 0 pending (the pair armed its next step), 1 failed, 2 succeeded.
    int Run(LoadPair pair, int step, int channel = 0);
    static int Count();
    static const char* Name(int pairIndex);
    static int SendStep(int pairIndex); // CH1's for channel pairs
    static bool IsPerChannel(int pairIndex);

private:
    // The send step: the pair's own preparation, then the request. 2 when the
    // preparation finds nothing to send.
    int send(const LoadPairDef& def, int step, int sendStep, int channel);
    void prepareReceiver();
    // The reply's own check against what the records held.
    void replied(const LoadPairDef& def, std::uint32_t address, int channel);
    // A failed transaction marks what did not take.
    int failed(const LoadPairDef& def, std::uint32_t address, int channel);

    LoadRun& m_run;
};
