#pragma once
// The channel an active scan found, with the transmitter's name: OK takes
// it, "Continue" scans again, Cancel drops it.
#include "link/LinkTables.h"

#include <QDialog>
#include <QStringList>

#include <cstdint>

class DeviceFrame;
class QLabel;

class CChannelScanActiveResult : public QDialog {
public:
    static constexpr int kTemplate = 110;

    CChannelScanActiveResult(DeviceFrame& frame, QWidget* parent = nullptr);

    void SetAddress(std::uint32_t address) { m_address = address; }
    void SetChannelIndex(int index) { m_index = index; }
    void SetScanResult(const ScanResult& result) { m_result = result; }
    // IDOK or IDCANCEL; after IDOK the continue flag tells "Continue" from OK.
    int Run();
    bool ContinueChosen() const { return m_continue; }

    // The values shown beside "CHANNEL" and "FREQUENCY" for the result's
    // channel in the receiver's plan, each in brackets when the channel is
    // not a recommended one; empty when the plan has no such channel.
    QStringList FormatChannel() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DeviceFrame& m_frame;
    std::uint32_t m_address = 0;
    int m_index = 0;
    ScanResult m_result;
    bool m_continue = false;
    // A heading and its value per row, in columns that line up in any font.
    struct Row {
        QLabel* heading = nullptr;
        QLabel* value = nullptr;
    };
    Row m_channel;
    Row m_frequency;
    Row m_txName;
};
