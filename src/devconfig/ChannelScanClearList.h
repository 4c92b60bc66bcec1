#pragma once
// The clear channels a scan reported, quietest first, in dBuV EMF or dBm;
// OK takes the selected one.
#include "link/LinkTables.h"

#include <QDialog>

#include <cstdint>

class DeviceFrame;
class QTreeWidget;

class CChannelScanClearList : public QDialog {
public:
    static constexpr int kTemplate = 108;
    static constexpr int kDbmOffset = 113;

    CChannelScanClearList(DeviceFrame& frame, const ScanResult& result, QWidget* parent = nullptr);

    void SetAddress(std::uint32_t address) { m_address = address; }
    void SetChannelIndex(int index) { m_index = index; }
    void SetPreselectedIndex(int index) { m_preselected = index; }
    int Run();
    // The list's selection mark, 255 for none.
    int ChosenIndex() const { return m_chosen; }

    // "name / 470.125 " of an entry's channel, in parentheses when not
    // recommended; empty when the plan has no such channel.
    QString FormatChannel(std::uint16_t channel) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fill();

    DeviceFrame& m_frame;
    const ScanResult& m_result;
    std::uint32_t m_address = 0;
    int m_index = 0;
    int m_preselected = 0;
    int m_chosen = 255;
    QTreeWidget* m_list = nullptr;
};
