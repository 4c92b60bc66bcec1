#pragma once
// The answers of the system version query: receivers with their
// transmitters (and, in region 1, base units with their slot receivers) in
// one list, remote units in the other, built from the device records.
#include <QDialog>

class CXListCtrlChPlan;
class DeviceFrame;
class QPushButton;

class CSystemVersionResult : public QDialog {
public:
    static constexpr int kTemplateId = 408;
    static constexpr int kReceiverListId = 1617;
    static constexpr int kRemoteListId = 1619;
    static constexpr int kRowHeight = 25;
    static constexpr int kHeight = 670;
    static constexpr int kReceiverListHeight = 334;
    static constexpr int kShortestReceiverList = 4 * kRowHeight + 34;

    explicit CSystemVersionResult(QWidget* parent = nullptr);

    // Fills both lists from the records.
    void Build(DeviceFrame& frame);

    CXListCtrlChPlan& receiverList() const { return *m_receivers; }
    CXListCtrlChPlan& remoteList() const { return *m_remotes; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CXListCtrlChPlan* makeList(int id, const QRect& geometry);
    // As high as the work area around `centre` holds.
    void fitInto(QPoint centre);
    // Empty rows up to two more than a page shows.
    static void pad(CXListCtrlChPlan& list);

    CXListCtrlChPlan* m_receivers;
    CXListCtrlChPlan* m_remotes;
    QPushButton* m_ok;
    int m_shift = 0; // how much lower the work area is than the window
};
