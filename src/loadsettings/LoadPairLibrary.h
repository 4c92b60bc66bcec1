#pragma once
// The send/wait step pairs the load sequences share: each sends one request
// of the command table to a base unit or receiver, waits for its reply, and
// on a failure marks what did not take. In the order of the library; the
// sequences and the tests name them by index.
class LoadRun;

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

class LoadPairLibrary {
public:
    // One step of `pair` (its send step or its wait step); channel pairs take
    // CH1 or CH2. 0 pending (the pair armed its next step), 1 failed, 2 succeeded.
    static int Run(LoadRun& d, LoadPair pair, int step, int channel = 0);
    static int Count();
    static const char* Name(int pairIndex);
    static int SendStep(int pairIndex); // CH1's for channel pairs
    static bool IsPerChannel(int pairIndex);
};
