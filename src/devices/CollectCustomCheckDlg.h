#pragma once
// The report after a search, an add, a reconnect or the switch to online:
// receivers whose custom channel plan does not match (mode 0), base units
// whose slots changed (mode 1, whose flags it clears), or addresses that may
// conflict and were not registered (mode 2). It only shows.
#include <QDialog>
#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

class CDataManager;
class CXListCtrl;
class QLabel;

class CCollectCustomCheckDlg : public QDialog {
public:
    static constexpr int kTemplateId = 234;
    static constexpr int kListId = 1072;
    static constexpr int kTextId = 1948;
    static constexpr int kRowHeight = 24;
    enum Mode : int { kModeCustomMismatch = 0, kModeBaseUnits = 1, kModeConflicts = 2 };

    // A mode-0 row: the sort key (the address's last octet), the dotted
    // address and the receiver's name.
    struct MismatchRow {
        std::uint8_t key = 0;
        QString address;
        QString name;
    };

    // The rows are made at once: mode 1 clears the flags even when the
    // report is not shown.
    CCollectCustomCheckDlg(CDataManager& data, int mode, QWidget* parent = nullptr,
                           std::vector<MismatchRow> mismatches = {});

    CXListCtrl* list() const { return m_list; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fillMismatches(std::vector<MismatchRow> rows);
    void fillBaseUnits(CDataManager& data);
    void fillConflicts(CDataManager& data);
    void addRow(int number, const QString& address, const QString& name);

    int m_mode;
    CXListCtrl* m_list;
    QLabel* m_text;
    QImage m_icon;
    QRect m_border;
};
