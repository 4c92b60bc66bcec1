#pragma once
// The spectrum scan of the analyzer and of the adviser's step 5, without a
// window: the work lists (power-save targets, scan targets in rounds, the
// distinct receivers), the requests of every step on the device step engine
// and the restore afterwards. Both callers send the same requests in the
// same order; their step numbers (the timer ids), texts and ends differ:
// the analyzer numbers its steps 0-48, the adviser 0-47 (one lower from the
// power-save steps on, its step 0 being the analyzer's work-list step).
//
// The window side (status line, progress bar, Start/Stop or Abort button,
// scan map, the end) is told through SpectrumScanDisplay.
#include "model/CpaRecords.h"
#include "spectrum/ScanAbort.h"
#include "spectrum/ScanPause.h"
#include "spectrum/ScanProgressCount.h"
#include "spectrum/ScanReceivers.h"
#include "spectrum/ScanStepLink.h"
#include "spectrum/ScanTargets.h"
#include "spectrum/ScanWorkLists.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class DeviceFrame;
struct ChannelRecord;

class SpectrumScanDisplay {
public:
    virtual ~SpectrumScanDisplay() = default;
    virtual void ScanStatus(const QString& text) = 0;
    // marquee: a continuous scan, the position means nothing.
    virtual void ScanProgress(int position, int maximum, bool marquee) = 0;
    // Start/Stop (analyzer) or Abort (adviser).
    virtual void ScanButtonEnabled(bool enabled) = 0;
    // The scan window just written into a receiver (band, group, points asked for).
    virtual void ScanWindowWritten(std::uint32_t address, std::uint8_t band, std::uint8_t group, int count) = 0;
    // The scan map is emptied (a new scan begins).
    virtual void ScanWindowsCleared() = 0;
    virtual void ScanFinished() = 0;
};

class SpectrumScanSequence {
public:
    using Kind = ScanKind;

    // Reads while the receivers scan are this far apart.
    static constexpr std::uint32_t kReadSpacingMs = 2000;

    // Logical steps, numbered as the analyzer numbers them.
    enum Step : int {
        Start = 0, WorkLists = 1,
        PsCh1 = 2, PsCh1Wait, PsCh2, PsCh2Wait, PsNext,
        BandBlock = 7, BandBlockWait, Band, BandWait, GpCh, GpChWait, ScanWrite, ScanWriteWait, RoundEnd,
        Read1 = 16, Read1Wait, ScansFinished, Read2, Read2Wait, NextRound, NextPass,
        RBandBlock = 23, RBandBlockWait, RBandCh1, RBandCh1Wait, RBandCh2, RBandCh2Wait, RBand, RBandWait,
        RGpCh1 = 31, RGpCh1Wait, RCodec1, RCodec1Wait, RCodec2, RCodec2Wait, RGpCh2, RGpCh2Wait, RNext,
        WakeCh1 = 40, WakeCh1Wait, WakeCh2, WakeCh2Wait, WakeNext,
        Finish = 45, Abort, AbortWait, Error
    };

    SpectrumScanSequence(Kind kind, DeviceFrame& frame, SpectrumScanDisplay& window);
    ~SpectrumScanSequence();
    SpectrumScanSequence(const SpectrumScanSequence&) = delete;
    SpectrumScanSequence& operator=(const SpectrumScanSequence&) = delete;

    // Runs a scan of `requested` (in band-row order). continuous: the
    // analyzer's "until stopped".
    void Begin(std::vector<ScanTargetEntry> requested, bool sleepTransmitters, bool continuous = false);
    // The user's stop (analyzer) or Abort (adviser), or the program going offline.
    void RequestStop();

    // The timer ids of the steps.
    const ScanStepLink& link() const { return m_link; }
    const ScanWorkLists& workLists() const { return m_lists; }
    ScanAbort& abort() { return m_abort; }
    // The analyzer's pause: Request, then ResumeScan.
    ScanPause& pause() { return m_pause; }
    // A parked wait sends its request again.
    void ResumeScan();

    bool scanning = false;
    bool stopRequested = false;
    bool abortRunning = false;
    bool failed = false;         // a request failed (the time-out text is shown)
    int repeatDone = 1;

    // How many sequences run now (the link lets their requests go first).
    static int RunningCount();

private:
    void onTimer(int timerId);
    void buildWorkLists();
    void runStep(int step);
    void startStep(int step);
    void sleepStep(int step);
    void scanWindowStep(int step);
    void readStep(int step);
    void restoreStep(int step);
    void wakeStep(int step);
    void endStep(int step);
    void sendBand();
    void sendScanWindow();
    // A wait of the scan: on with `onOk`, or the error path.
    void scanWait(int self, std::uint32_t pendingMs, const std::function<void()>& onOk);
    // A wait of the restore: a lost receiver counts as answered; a failure
    // passes over the rest of this receiver only.
    void restoreWait(int self, std::uint32_t pendingMs, int next);
    void restoreLook();
    // A channel setting back as saved, then its wait (the next step); channel 1
    // is passed over, on to `channel2Step`, where the receiver lacks it.
    void restoreChannel(int step, int channel2Step, std::uint8_t command,
                        const std::function<void(ChannelRecord&, bool first)>& change);
    void armError();
    void armFirstScanStep(std::uint32_t ms);
    // A pass of the scan from the first target.
    void armScanPass(std::uint32_t ms);
    void armRestore(std::uint32_t ms);
    // The restore from the first receiver.
    void armRestoreAll();
    void armWakeOrFinish();
    void finish();
    QString runningText() const;
    // The busy rule of the power-save requests; true when the step went on.
    void powerSaveWait(int requestStep, int nextStep, std::uint32_t nextMs);

    SpectrumScanDisplay& m_window;
    ScanReceivers m_receivers;
    ScanStepLink m_link;
    ScanWorkLists m_lists{m_receivers};
    ScanProgressCount m_progress{m_window};
    ScanPause m_pause;
    ScanAbort m_abort{m_link, m_receivers};
    ScanTargetEntry m_current{};
    std::size_t m_index = 0;
    std::size_t m_roundFirst = 0;
    std::size_t m_roundLast = 0;
    int m_busyRetries = 0;
    bool m_sleep = false;
    bool m_continuous = false;
    bool m_retuned = false;      // a band or GP/CH was changed on some receiver
    bool m_scanWritten = false;
    bool m_counted = false;      // in RunningCount
};
