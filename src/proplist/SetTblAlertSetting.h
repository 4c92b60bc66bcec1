#pragma once
// Sets the eight alert functions of the receivers (or portable receivers'
// base units) of one or several property-list rows. A box shows the third
// state when the devices differ; left there, nobody's value changes. OK
// writes the changed devices' records and, online, sends each its set
// request and a status read, with progress in the dialog's own progress
// window; the caller then asks for each row's result.
#include "model/DeviceRecords.h"
#include "platform/MessageTarget.h"
#include "proplist/ReceiverStepDialog.h"

#include <array>
#include <memory>
#include <vector>

class CSetTblSettingChange;
class QCheckBox;
class QTreeWidget;

struct AlertSettingEntry {
    int key = -1;
    std::uint8_t changed = 0;
    std::uint8_t result = 0;
    // The eight functions, then twelve bytes of the same record area (kept, not used).
    std::array<std::uint8_t, 20> values{};
    ReceiverRecord receiver;
};

class CSetTblAlertSetting : public ReceiverStepDialog, public platform::MessageTarget {
public:
    static constexpr int kTemplate = 212;
    static constexpr int kFunctionCount = 8;
    // The boxes, in the order of the functions.
    static constexpr std::array<int, kFunctionCount> kBoxIds{1608, 1609, 1610, 1611, 1613, 1612, 1614, 1615};

    explicit CSetTblAlertSetting(DeviceFrame& frame, QWidget* parent = nullptr);
    ~CSetTblAlertSetting() override;

    void AddEntry(const ReceiverRecord& receiver, int key);
    // 1 when the matching entry has no change, else its result; 0 when none matches.
    std::uint8_t GetResult(int key, std::uint32_t address) const;

    bool BaseUnitMode() const { return m_baseUnitMode; }
    const std::vector<AlertSettingEntry>& Entries() const { return m_entries; }
    CSetTblSettingChange& ProgressDialog() const { return *m_progress; }
    QCheckBox* Box(int function) const { return m_boxes[std::size_t(function)]; }
    QTreeWidget* List() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;
    void OnStep(int step) override;
    void OnButton2() override;
    platform::Result onMessage(platform::Message& message) override;

private:
    void OnInitDialog();
    void OnOK();
    bool hasCodecMode(const ReceiverRecord& receiver) const;
    BaseUnitRecord* baseUnitOf(const ReceiverRecord& receiver) const;
    // The live device of the current entry is lost while online.
    bool disconnected() const;
    QString deviceName() const;
    void sendProgress(int percent, bool finished);
    void writeRecord(const AlertSettingEntry& entry);
    void finishEntry();

    std::vector<AlertSettingEntry> m_entries;
    std::vector<std::uint32_t> m_baseUnits;
    bool m_baseUnitMode = false;
    std::size_t m_current = 0;
    bool m_success = false;
    bool m_previousSuccess = false;
    bool m_aborted = false;
    int m_processed = 0;
    std::uint32_t m_lastAddress = 0;
    std::unique_ptr<CSetTblSettingChange> m_progress;
    QTreeWidget* m_list = nullptr;
    std::array<QCheckBox*, kFunctionCount> m_boxes{};
    QPushButton* m_ok = nullptr;
    QLabel* m_listTitle = nullptr;
};
