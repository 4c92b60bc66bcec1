/*
 * Declares a page with two list controls and a row vector beside each; an assignment joins a row
 * of one to a row of the other. The accessors open the controls, the rows and the sender to
 * callers outside the page, while the helper that makes a single assignment stays private.
 */
#pragma once
// Step 8: every channel of every registered receiver on the left, the
// channels chosen in step 7 on the right, assigned by hand or with "Auto";
// "Next >" sends each assignment to its receiver (offline: into the
// records only) through CpaAssignmentSender.
#include "chplan/CPA_Page.h"
#include "chplan/CpaAssignRow.h"
#include "chplan/CpaAssignmentSender.h"
#include "chplan/CpaChannelRow.h"

#include <memory>
#include <vector>

class CCustomXTListCtrl;
class CThemeButton;
class DeviceFrame;
class QPushButton;

class CCPA_Step8 final : public CCPA_Page {
    Q_OBJECT
public:
    static constexpr int kTemplate = 39010;

    CCPA_Step8(CChannelPlanAdvisor& advisor, DeviceFrame* frame, QWidget* parent);
    ~CCPA_Step8() override;

    // These accessors dereference their pointers without a test, and the control pointers start
    // out null, so they may be called only once the controls and the sender exist.
    CpaAssignmentSender& sender() { return *m_sender; }
    CCustomXTListCtrl& receiverList() { return *m_receivers; }
    CCustomXTListCtrl& channelList() { return *m_channels; }
    QPushButton& autoButton() { return *m_auto; }
    CThemeButton& assignButton() { return *m_assign; }
    CThemeButton& clearButton() { return *m_clear; }
    // row must lie between 0 and size - 1 of the vector: operator[] does no range check, and a
    // negative row such as -1 turns into a huge index through the cast.
    const CpaAssignRow& assignRow(int row) const { return m_assignRows[static_cast<size_t>(row)]; }
    const CpaChannelRow& channelRow(int row) const { return m_channelRows[static_cast<size_t>(row)]; }

    void RefreshAssignments();
    void AutoAssign();
    void OnAssign();
    void OnClearAssignment();
    void UpdateButtons();
    void UpdateNextButton();

    void OnReceiverClick(int row);
    void OnChannelClick(int row);
    void OnChannelChanged(int row);
    void SelectReceiverRow(int row);
    void SelectChannelRow(int row);
    int selectedReceiverRow() const;
    int selectedChannelRow() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool anyAssigned() const;
    bool hasAssignment(int row) const;
    void clearReceiverRow(int row);
    void assign(int receiverRow, int channelRow, int bandBlock);

    CCustomXTListCtrl* m_receivers = nullptr;
    CCustomXTListCtrl* m_channels = nullptr;
    QPushButton* m_auto = nullptr;
    CThemeButton* m_assign = nullptr;
    CThemeButton* m_clear = nullptr;
    std::vector<CpaAssignRow> m_assignRows;
    std::vector<CpaChannelRow> m_channelRows;

    // Owned by the page alone and destroyed with it, so a reference got from sender() must not
    // outlive the page.
    std::unique_ptr<CpaAssignmentSender> m_sender;
};
