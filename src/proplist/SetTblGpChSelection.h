#pragma once
// Chooses the group and channel of one or several receiver channels. OK
// writes the choices into the records and, online, sends them to each
// receiver (band block, band, group/channel, a status read) and, when the
// operator agrees, on to each channel's transmitter. A transmitter that
// reports a mismatch sends the operator back to the choice with its
// frequency marked; the caller then asks for each row's result.
#include "model/DeviceRecords.h"
#include "platform/MessageTarget.h"
#include "proplist/ReceiverStepDialog.h"

#include <QStringList>

#include <memory>
#include <vector>

class CSetTblSettingChange;
class CThemeButton;
class QComboBox;
class QTreeWidget;

struct GpChBandList {
    int index = 0;
    int destinationCode = 0;
    int bandBlockCode = 0;
    std::vector<std::pair<int, QString>> bands; // code, name
};

struct GpChSelectionEntry {
    int key = -1;
    int index = 0;
    int bandBlock = -1;
    int band = -1;
    int group = -1;
    int channelIndex = -1;
    int channel = 1; // 1: the receiver's CH1, else 2
    std::uint8_t result = 0;
    std::uint8_t state = 1;
    std::uint8_t done = 0;
    QString frequency; // "%.3fMHz" of the chosen channel
    ReceiverRecord receiver;
    ChannelRecord record;
    GpChBandList bandList;
};

class CSetTblGpChSelection : public ReceiverStepDialog, public platform::MessageTarget {
public:
    static constexpr int kTemplate = 192;

    explicit CSetTblGpChSelection(DeviceFrame& frame, QWidget* parent = nullptr);
    ~CSetTblGpChSelection() override;

    void AddChannel(const ReceiverRecord& receiver, int key, const ChannelRecord& channel);
    // The result of the first entry with `key`; 0 when none has it.
    std::uint8_t GetResult(int key) const;

    const std::vector<GpChSelectionEntry>& Entries() const { return m_entries; }
    QTreeWidget* Table() const { return m_table; }
    QTreeWidget* Channels() const { return m_channels; }
    QComboBox* Groups() const { return m_groups; }
    QPushButton* OkButton() const { return m_ok; }
    CThemeButton* AssignButton() const { return m_assign; }
    CThemeButton* ClearButton() const { return m_clear; }
    CSetTblSettingChange& ProgressDialog() const { return *m_progress; }
    const QStringList& UsedFrequencies() const { return m_usedFrequencies; }
    static bool IsMarked(const QTreeWidget& list, int item);

    void OnAssign();
    void OnClear();

protected:
    void showEvent(QShowEvent* event) override;
    void OnStep(int step) override;
    void OnButton2() override;
    platform::Result onMessage(platform::Message& message) override;

private:
    void OnInitDialog();
    void OnOK();
    int entryBand(const GpChSelectionEntry& entry) const;
    int receiverType(int destinationCode) const;
    void fillGroups(int destinationCode, int band, int wantedGroup);
    void fillChannels(int destinationCode, int band);
    void markUsedFrequencies();
    void onRowSelected();
    void selectRow(int row);
    int selectedRow() const;
    QString deviceName() const;
    void sendProgress(int percent, bool finished);
    void nextEntry();
    // The channel a step works on and the receiver it belongs to.
    struct StepRow {
        GpChSelectionEntry& e;
        ReceiverRecord* rx;
        ChannelRecord* ch;
        bool online;
        bool lost;
    };
    void settingStep(int step, const StepRow& row);
    void transferStep(int step, const StepRow& row);
    void closingStep(int step, bool online);

    std::vector<GpChSelectionEntry> m_entries;
    QStringList m_usedFrequencies;
    int m_destination = 0;
    int m_receiverType = 0;
    int m_currentBand = -1;
    std::size_t m_current = 0;
    bool m_questionAsked = false;
    bool m_transmitterSync = false;
    int m_polls = 0;
    bool m_success = false;
    bool m_aborted = false;
    int m_processed = 0;
    std::unique_ptr<CSetTblSettingChange> m_progress;
    QTreeWidget* m_table = nullptr;
    QTreeWidget* m_channels = nullptr;
    QComboBox* m_groups = nullptr;
    QPushButton* m_ok = nullptr;
    CThemeButton* m_assign = nullptr;
    CThemeButton* m_clear = nullptr;
};
