#pragma once
// A load run: brings the devices in line with the stored configuration as a
// chain of one-shot timer steps on the shared step engine, marks what did
// not take, and ends with one summary. It is no widget: a LoadRunView shows
// its progress and answers its questions.
#include "controls/PaneMessages.h"
#include "devices/DeviceStepEngine.h"
#include "loadsettings/LoadCurrentDevice.h"
#include "loadsettings/LoadFindings.h"
#include "loadsettings/LoadPosition.h"
#include "loadsettings/LoadPowerSave.h"
#include "loadsettings/LoadProgress.h"
#include "loadsettings/LoadRecords.h"
#include "loadsettings/LoadTransmitterMemory.h"
#include "loadsettings/LoadVerdict.h"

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
    void SetStatusText(const QString& text);
    void HideCancel();
    void EnableCancel(bool enabled);
    // A message box of the run ("Load settings"); 1 OK or Yes.
    int Ask(const QString& text, int icon, int buttons);
    void RefreshAllChannelRows();
    void RefreshTargetChannelRow();
    void CloseListEditor();

    // Transactions.
    std::uint32_t TableDestination(int destinationKind) const;
    void SendTableRequest(int commandIndex, int destinationKind, bool keep, int channel);
    // The power-save transaction of the transmitter phases.
    LoadPowerSave& powerSave() { return m_powerSave; }
    // Index of the row of `table` (rows of nine ints) whose first int is `step`, or -1.
    static int FindStepRow(const int (*table)[9], int rows, int step);

    QString DottedAddress(std::uint32_t networkOrder) const;

    // The device the run works on, and what it keeps of it.
    LoadCurrentDevice& Device() { return m_device; }

    // The services the run works with.
    LoadSettingsFrame& Frame() { return m_frame; }
    CDataManager& Data() { return m_data; }

    // The progress bar's counts.
    LoadProgress& Progress() { return m_progress; }
    // The failure list and the summary.
    LoadFindings& Findings() { return m_findings; }
    const QString& StatusText() const { return m_statusText; }

    // Whether the program goes online when the run is over.
    void SetGoOnline(bool online) { m_goOnline = online ? 1 : 0; }
    bool GoesOnline() const { return m_goOnline != 0; }
    bool Cancelled() const { return m_cancel != 0; }

    // The records the run changes are shared with the link's threads.
    std::unique_lock<std::mutex> LockRecords() { return std::unique_lock(m_lock); }

    // What the run keeps of each transmitter.
    LoadTransmitterMemory& Transmitters() { return m_transmitters; }

    // Where the run is, and what it has found: the sequences share both.
    LoadPosition& At() { return m_at; }
    LoadVerdict& Verdict() { return m_verdict; }

private:
    void prepareTransmitterMemory();
    void finishLoaded();
    void finishFailed();
    void refreshRows(bool targetOnly);

    LoadSettingsFrame& m_frame;
    CDataManager& m_data;
    LoadPosition m_at;
    LoadVerdict m_verdict;
    LoadCurrentDevice m_device;
    LoadRunView& m_view;
    LoadProgress m_progress{m_view};
    LoadFindings m_findings;
    LoadTransmitterMemory m_transmitters;
    std::mutex m_lock;
    std::uint8_t m_cancel = 0;
    int m_currentStep = 0;
    std::uint8_t m_goOnline = 0;
    QString m_statusText;
    LoadSequences m_sequences;
    DeviceStepEngine m_engine;
    LoadPowerSave m_powerSave{*this};
};
