#pragma once
// A load run: brings the devices in line with the stored configuration as a
// chain of one-shot timer steps on the shared step engine, marks what did
// not take, and ends with one summary. It is no widget: a LoadRunView shows
// its progress and answers its questions.
#include "controls/PaneMessages.h"
#include "devices/DeviceStepEngine.h"
#include "loadsettings/LoadCurrentDevice.h"
#include "loadsettings/LoadPowerSave.h"
#include "loadsettings/LoadRecords.h"

#include <QString>

#include <array>
#include <functional>
#include <mutex>

class CDataManager;
class LoadRunView;
class LoadSettingsFrame;
struct LinkState;

enum LoadMode : int {
    LOAD_ALL_RECEIVERS = 0,
    LOAD_ALL_WITH_TRANSMITTERS = 1,
    LOAD_SELECTED = 2,
    LOAD_SELECTED_SPARE = 3,
    LOAD_SINGLE_RECEIVER = 4,
    LOAD_SINGLE_TRANSMITTER = 5,
    LOAD_SINGLE_BASE_UNIT = 6,
    LOAD_SINGLE_PORTABLE_RECEIVER = 7,
    LOAD_SINGLE_TRANSMITTER_VIA_BASE = 8,
};

extern int g_loadTargetAddress; // network order
extern int g_loadTargetChannel; // 0 CH1, else CH2

class LoadRun;
// A load mode's steps; false when the step is not one of them.
using LoadStepHandler = std::function<bool(LoadRun&, int step)>;
struct LoadSequences {
    LoadStepHandler allDevices;        // modes 0 and 1
    LoadStepHandler selected;          // mode 2 (and a stored mode 3)
    LoadStepHandler singleReceiver;    // mode 4
    LoadStepHandler singleTransmitter; // modes 5 and 8
    LoadStepHandler singleBaseUnit;    // modes 6 and 7
};
// The sequences the program runs.
LoadSequences DefaultLoadSequences();

// Where a run is: the device and channel it works on, and what it noted of them.
struct LoadPosition {
    int currentIndex = 0;        // in g_receiverIps
    int currentChannelIndex = 0; // 0 CH1, 1 CH2
    int currentStep = 0;
    int fixedReceiverPosition = 0;
    int currentBaseUnitIndex = 0;
    std::uint8_t currentSlot = 0;
    std::array<std::uint8_t, 4> slotDiffers{}; // per slot, and [3] for any
    int portableReceiverClass = 0, portableTransmitterClass = 0;
    std::uint8_t savedModelCode = 0, savedDestinationCode = 0;
    int currentModelCode = 0;
    std::uint32_t singleTargetAddress = 0;
    std::uint8_t targetConnected = 0;
};

// What a run has found: each "all well" flag starts set and is cleared by
// what went wrong; the error and skip flags start clear.
struct LoadVerdict {
    std::uint8_t error = 0;
    std::uint8_t noRegionError = 1;
    std::uint8_t deviceResponded = 1;
    std::uint8_t allApplied = 1;
    std::uint8_t modelMatches = 1, destinationMatches = 1, ch1TransmitterMatches = 1, ch2TransmitterMatches = 1;
    std::uint8_t allReceiversResponded = 1, allDestinationsMatch = 1;
    std::uint8_t spare1 = 1, spare2 = 1, spare3 = 1;
    std::uint8_t allModelsMatch = 1;
    std::uint8_t allCh1PowerSaveRestored = 1, allCh2PowerSaveRestored = 1;
    std::uint8_t allEncryptionApplied = 1, allTransmittersApplied = 1;
    std::uint8_t baseUnitConnectSkipped = 0, baseUnitResponded = 1, baseUnitModelMatches = 1;
    std::uint8_t allBaseUnitsRespond = 1, allBaseUnitModelsMatch = 1;
    std::uint8_t gpChSyncOk = 0, codecSyncOk = 0;
    std::uint8_t baseUnitError = 0;
};

// The polls and retries of the step under way, and what the progress bar counts.
struct LoadCounts {
    int pairingPollCount = 0;
    int statusPollCount = 0;
    int secureKeyPollCount = 0;
    int retryCount = 0;
    int receiversWithoutTransmitter = 0;
    int baseUnitsToCompare = 0, baseUnitsToSend = 0, receiversToCompare = 0, receiversToSend = 0, transmitters = 0;
    int progressScheme = 0;
    int progressCount = 0;
};

// What the transmitter phases keep of each transmitter (82 receiver channels)
// and of the one being loaded.
struct LoadTransmitterMemory {
    std::array<std::uint8_t, 82> sleptTransmitters{};
    std::array<std::uint8_t, 82> powerSaveRestored{};
    std::array<std::uint8_t, 82> initialPowerSave{};
    QString storedTransmitterName;
    std::array<std::uint8_t, 16> storedTransmitterValues{};
    std::uint8_t confirmReadSent = 0; // a transmitter item's confirming status read is out
    std::array<int, 4> transmitterWait{};
    QString previousTransmitterName;
    std::uint8_t currentEncryptionMode = 0;
    int secureKeyResult = 0;
};

class LoadRun {
public:
    static constexpr int kStepLoaded = 199;
    static constexpr int kStepFailed = 200;
    static constexpr int kFirstSecureKeyStep = 170;
    static constexpr int kLastSecureKeyStep = 182;
    static constexpr int kSecureKeyCancelStep = 178;

    LoadRun(LoadSettingsFrame& frame, LoadRunView& view, LoadSequences sequences = DefaultLoadSequences());
    ~LoadRun();

    DeviceStepEngine& engine() { return m_engine; }
    // Prepares the run and arms its first step; false when there is no device to load.
    bool Start();
    void OnTimer(int step);
    // The operator cancelled.
    void Cancel();
    // Ends the run as the view is told.
    void End(int how);
    void UpdateProgress(int phase, int count);
    void SetProgressPosition(int position);
    void SetStatusText(const QString& text);
    void HideCancel();
    void EnableCancel(bool enabled);
    // A message box of the run ("Load settings"); 1 OK or Yes.
    int Ask(const QString& text, int icon, int buttons);
    void RefreshAllChannelRows();
    void RefreshTargetChannelRow();
    void CloseListEditor();
    void SetSecureKeyResult(int code);

    // Transactions.
    std::uint32_t TableDestination(int destinationKind) const;
    void SendTableRequest(int commandIndex, int destinationKind, bool keep, int channel);
    // The power-save transaction of the transmitter phases.
    LoadPowerSave& powerSave() { return m_powerSave; }
    // Index of the row of `table` (rows of nine ints) whose first int is `step`, or -1.
    static int FindStepRow(const int (*table)[9], int rows, int step);

    QString DottedAddress(std::uint32_t networkOrder) const;
    void AppendFailure(std::uint32_t address, const char* label);

    // --- State the sequences share ---
    LoadVerdict m_verdict;
    LoadPosition m_at;
    LoadCounts m_counts;
    LoadTransmitterMemory m_tx;
    LoadSettingsFrame& m_frame;
    CDataManager& m_data;
    platform::Handle m_targetSocket = platform::kNoHandle;
    const LinkState* m_currentSocket = nullptr;
    std::mutex m_lock;
    std::uint8_t m_cancel = 0;
    QString m_failureNote, m_summaryText, m_statusText, m_deviceLabel;
    std::uint8_t m_goOnline = 0;
    LoadCurrentDevice m_device;

private:
    void resetVerdict();
    void prepareTransmitterMemory();
    void countWork(bool selection);
    void finishLoaded();
    void finishFailed();
    void refreshRows(bool targetOnly);

    LoadRunView& m_view;
    LoadSequences m_sequences;
    DeviceStepEngine m_engine;
    LoadPowerSave m_powerSave{*this};
};
