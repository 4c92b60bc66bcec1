#pragma once
// "Load settings" selection: a tree of the fixed receivers, the base units
// with their portable receivers, and every channel's transmitter, each with
// an independent check box. OK writes the choice into the frame's
// LoadCheckTable and the persistent load selections.
#include "platform/MessageTarget.h"

#include <QDialog>

#include <array>

class CDataManager;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct ChannelRecord;
struct LoadCheckTable;

class CLoadSelectSetting : public QDialog, public platform::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 241;
    static constexpr int kIdTree = 1842;
    static constexpr int kTimerOkState = 1;
    static constexpr int kTimerMs = 100;

    CLoadSelectSetting(CDataManager& data, LoadCheckTable& checks, QWidget* parent = nullptr);
    ~CLoadSelectSetting() override;

    // "TREE_CHECK_STATE_CHANGE", registered once.
    static platform::MessageId TreeCheckStateChange();
    // The text a channel's transmitter shows in the tree.
    static QString GetTransmitterLabel(const ChannelRecord& channel);

    QTreeWidget* tree() const { return m_tree; }
    void OnOK();

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;
    void paintEvent(QPaintEvent* event) override;
    void accept() override { OnOK(); }

private:
    struct Triple {
        QTreeWidgetItem* receiver = nullptr;
        QTreeWidgetItem* ch1 = nullptr;
        QTreeWidgetItem* ch2 = nullptr;
    };
    struct BaseUnitItems {
        QTreeWidgetItem* baseUnit = nullptr;
        std::array<Triple, 3> slotItems{};
    };

    void OnInitDialog();
    Triple addReceiver(QTreeWidgetItem* parent, std::uint32_t address);
    int countChecked() const;
    void OnTreeCheckStateChange(QTreeWidgetItem* item);

    CDataManager& m_data;
    LoadCheckTable& m_checks;
    QTreeWidget* m_tree = nullptr;
    QPushButton* m_ok = nullptr;
    std::array<Triple, 50> m_receiverItems{};
    std::array<BaseUnitItems, 14> m_baseUnitItems{};
    int m_fixedCount = 0;
    std::vector<QTreeWidgetItem*> m_items; // lParam of the check message: index + 1
};
