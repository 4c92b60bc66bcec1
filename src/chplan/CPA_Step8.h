#pragma once
// Step 8: every channel of every registered receiver on the left, the
// channels chosen in step 7 on the right, assigned by hand or with "Auto";
// "Next >" sends each assignment to its receiver (offline: into the
// records only) while a modal progress window shows the run.
#include "chplan/CPA_Page.h"
#include "chplan/CpaAssignRow.h"
#include "chplan/CpaChannelRow.h"
#include "platform/MessageTarget.h"

#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

class CCustomXTListCtrl;
class CSetTblSettingChange;
class CThemeButton;
class DeviceFrame;
class DeviceStepEngine;
class QPushButton;
class QTreeWidgetItem;
struct ChannelRecord;
struct ReceiverRecord;

class CCPA_Step8 final : public CCPA_Page, public platform::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kTemplate = 39010;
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

    CCPA_Step8(CChannelPlanAdvisor& advisor, DeviceFrame* frame, QWidget* parent);
    ~CCPA_Step8() override;

    void SetNotify(Notify notify) { m_notify = notify; }

    CCustomXTListCtrl& receiverList() { return *m_receivers; }
    CCustomXTListCtrl& channelList() { return *m_channels; }
    QPushButton& autoButton() { return *m_auto; }
    CThemeButton& assignButton() { return *m_assign; }
    CThemeButton& clearButton() { return *m_clear; }
    const CpaAssignRow& assignRow(int row) const { return m_assignRows[static_cast<size_t>(row)]; }
    const CpaChannelRow& channelRow(int row) const { return m_channelRows[static_cast<size_t>(row)]; }
    CSetTblSettingChange& progress() { return *m_progress; }

    void RefreshAssignments();
    void AutoAssign();
    void OnAssign();
    void OnClearAssignment();
    void UpdateButtons();
    void UpdateNextButton();
    void StartSending();
    // The run has ended (the adviser waits for it, then clears it).
    bool done() const { return m_done != 0; }
    void ClearDone()
    {
        m_done = 0;
        m_asked = 0;
    }

    void OnReceiverClick(int row);
    void OnChannelClick(int row);
    void OnChannelChanged(int row);
    void SelectReceiverRow(int row);
    void SelectChannelRow(int row);
    int selectedReceiverRow() const;
    int selectedChannelRow() const;

protected:
    platform::Result onMessage(platform::Message& message) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sending, one timer tick per state.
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
    bool anyAssigned() const;
    bool hasAssignment(int row) const;
    void clearReceiverRow(int row);
    void assign(int receiverRow, int channelRow, int bandBlock);
    void sendProgress(int percent, bool finished);
    void send(std::uint32_t address, std::uint8_t channel, bool isSet, std::uint8_t command);
    // The wait states: true while the reply is still to come.
    bool waiting(int state);
    void failRow();
    platform::Handle statusViewer() const;
    void writeBandField(ReceiverRecord& rx, ChannelRecord& ch, int band);
    int nextRowToSend(int after) const;
    QString receiverName(const ReceiverRecord* rx, std::uint32_t address) const;
    void showFailures();

    DeviceFrame* m_frame;
    Notify m_notify;
    CCustomXTListCtrl* m_receivers = nullptr;
    CCustomXTListCtrl* m_channels = nullptr;
    QPushButton* m_auto = nullptr;
    CThemeButton* m_assign = nullptr;
    CThemeButton* m_clear = nullptr;
    std::vector<CpaAssignRow> m_assignRows;
    std::vector<CpaChannelRow> m_channelRows;

    // Sender state.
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
