#pragma once
// "Group/Channel Setting": the groups of the channel's band and the
// channels of the chosen group. Offline OK writes the choice into the
// channel record; online the choice goes to the receiver (and on to the
// transmitter) through the send dialog, the dialog follows the receiver's
// status while open, and a transmitter mismatch proposes the next channel.
#include "proplist/ReceiverStepDialog.h"

class CDspOptComboBox;
class QTreeWidget;

class CPropertyGpChSelection : public ReceiverStepDialog {
public:
    static constexpr int kTemplate = 196;
    static constexpr std::uint32_t kFollowMs = 50;
    static constexpr std::uint32_t kAfterMismatchMs = 100;

    explicit CPropertyGpChSelection(DeviceFrame& frame, QWidget* parent = nullptr);

    void SetDestinationCode(int code) { m_destination = code; }
    // Network byte order.
    void SetAddress(std::uint32_t address) { m_address = address; }
    // 0 CH1, 1 CH2.
    void SetChannelIndex(int index) { m_index = index; }
    // The values in use; they are also the last seen.
    void SetBand(int band) { m_band = m_lastBand = band; }
    void SetGroup(int group) { m_group = m_lastGroup = group; }
    void SetChannel(int channel) { m_channel = m_lastChannel = channel; }

    int DoModal();

    void FillGroupCombo();
    void FillChannelList();

    int ChosenGroup() const { return m_group; }
    int DesiredChannel() const { return m_channel; }

protected:
    void OnStep(int step) override;
    void OnButton2() override;
    // CSendGPCH with the choice; its accepted flag (0 after a transmitter mismatch).
    virtual std::uint8_t SendGpCh(int channel);

private:
    void onOk();
    void onGroupChanged(int index);
    void followRecord();
    void selectRow(int row);
    int rowOfChannel(int channel) const;
    void communicationError();
    void enableButtons(bool on);

    int m_destination = 0;
    std::uint32_t m_address = 0;
    int m_index = 0;
    int m_band = 0, m_group = 0, m_channel = 0;
    int m_lastBand = 0, m_lastGroup = 0, m_lastChannel = 0;
    bool m_sendRequested = false;
    bool m_advance = false;
    CDspOptComboBox* m_groups = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;
};
