#pragma once
// Step 8's run over the assigned rows: band block, band and GP/CH to each
// receiver channel, then the transmitter synchronised or left alone, while
// a modal progress window shows the run; offline the records only. Rows
// that did not take are listed once at the end.
#include "chplan/CpaAssignRow.h"
#include "platform/MessageTarget.h"

#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

class CCustomXTListCtrl;
class CSetTblSettingChange;
class CpaParameterDatabase;
class DeviceFrame;
class DeviceStepEngine;
class QWidget;
struct ChannelRecord;
struct ReceiverRecord;

class CpaAssignmentSender : public platform::MessageTarget {
public:
    // The transmitter's GP/CH state is read this often, a second apart,
    // before the run moves on.
    static constexpr int kTransmitterReads = 6;
    static constexpr std::uint32_t kTransmitterReadMs = 1000;
    static constexpr std::uint32_t kStepMs = 10;
    static constexpr std::uint32_t kAbortedEndMs = 500;

    // The windows the run tells offline and at the end (0: none).
    struct Notify {
        platform::Handle statusViewer = platform::kNoHandle;
        platform::Handle propertyList = platform::kNoHandle;
    };

    // `rows` and `list` are the page's assignment rows and their list; the
    // records come from `frame`, or without one from `params`.
    CpaAssignmentSender(QWidget& page, DeviceFrame* frame, const CpaParameterDatabase& params,
                        const std::vector<CpaAssignRow>& rows, const CCustomXTListCtrl& list);
    ~CpaAssignmentSender() override;

    void SetNotify(Notify notify) { m_notify = notify; }
    CSetTblSettingChange& progress() { return *m_progress; }

    // Sends every row with an assignment.
    void StartSending();
    // The run stopped where it was (the rows were rebuilt).
    void Reset();
    // The run has ended (the adviser waits for it, then clears it).
    bool done() const { return m_done != 0; }
    void ClearDone()
    {
        m_done = 0;
        m_asked = 0;
    }

protected:
    platform::Result onMessage(platform::Message& message) override;

private:
    // One timer tick per state.
    void OnTimer(int state);
    // The row being sent and its records.
    struct RowContext {
        CpaAssignRow row;
        ReceiverRecord* rx = nullptr;
        ChannelRecord* ch = nullptr;
        bool online = false;
        std::uint8_t n = 1; // the receiver channel
        bool blockModel = false;
    };
    void rowStartStep(int state, const RowContext& r);
    void bandStep(int state, const RowContext& r);
    void gpChStep(int state, const RowContext& r);
    void transmitterStep(int state, const RowContext& r);
    void rowEndStep(int state);
    void sendBand(const RowContext& r, std::uint8_t channel, std::uint8_t command, int answered);
    int progressPercent() const;
    void runProgress();
    void sendProgress(int percent, bool finished);
    void send(std::uint32_t address, std::uint8_t channel, bool isSet, std::uint8_t command);
    // The wait states: true while the reply is still to come.
    bool waiting(int state);
    platform::Handle statusViewer() const;
    void writeBandField(ReceiverRecord& rx, ChannelRecord& ch, int band);
    int nextRowToSend(int after) const;
    void showFailures();

    DeviceFrame* m_frame;
    const CpaParameterDatabase& m_params;
    const std::vector<CpaAssignRow>& m_rows;
    const CCustomXTListCtrl& m_list;
    Notify m_notify;
    std::unique_ptr<DeviceStepEngine> m_engine;
    std::unique_ptr<CSetTblSettingChange> m_progress;
    bool m_progressOpen = false;
    int m_currentRow = -1;
    int m_processed = 0;
    int m_rowsToSend = 0;
    std::uint8_t m_asked = 0;
    std::uint8_t m_synchronise = 0;
    int m_retries = 0;
    std::uint8_t m_aborted = 0;
    std::uint8_t m_done = 0;
    bool m_rowFailed = false;
    QStringList m_failures; // one line per row that was not set
    std::mutex m_recordLock;
};
