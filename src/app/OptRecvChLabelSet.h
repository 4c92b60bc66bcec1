#pragma once
// "Receiver CH Label Settings": every channel of every registered receiver
// with its receiver, transmitter name and label; the labels are edited in
// place (or copied from the transmitter names) and stored on OK. Online the
// receiver and transmitter names follow the devices.
#include <QDialog>
#include <QTimer>

class CMainFrame;
class CXListCtrlChPlan;
struct ChannelRecord;

class COptRecvChLabelSet : public QDialog {
    Q_OBJECT
public:
    static constexpr int kColumnNumber = 0;
    static constexpr int kColumnReceiver = 1;
    static constexpr int kColumnChannel = 2;
    static constexpr int kColumnTransmitter = 3;
    static constexpr int kColumnLabel = 4;
    static constexpr int kRefreshMs = 100;

    explicit COptRecvChLabelSet(CMainFrame& frame, QWidget* parent = nullptr);

    CXListCtrlChPlan* grid() const { return m_grid; }
    // Button 1596: the transmitter names become the labels (not stored yet).
    void CopyTransmitterNames();
    // Timer 100: the receiver and transmitter names of the devices.
    void RefreshFromDevices();

public slots:
    void accept() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void addRows();
    void addRow(ChannelRecord& channel, std::uint32_t receiver, int channelIndex);
    ChannelRecord* rowChannel(int row) const;

    CMainFrame& m_frame;
    CXListCtrlChPlan* m_grid = nullptr; // 1597
    QTimer m_refresh;
};
