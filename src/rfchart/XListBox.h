#pragma once
// The channel or file list of a chart form, and the owner of the recorded
// data of its rows: 82 record slots, each a CSRData, a CSRMark and a CSRAlert.
// A row is bound to a slot through a row-to-slot table, so a channel keeps its
// data when the rows are rebuilt. Rows are drawn by XListBoxDelegate: two
// lines of text beside a number box.
#include "platform/WallClock.h"
#include "rfchart/CachedRowCount.h"
#include "rfchart/ChannelRowIndex.h"
#include "rfchart/ModelChangeCount.h"
#include "rfchart/SrSlotStore.h"

#include <QColor>
#include <QListWidget>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

class CDataManager;
class XListBoxDelegate;
struct ChannelRecord;

class CXListBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kSlots = SrSlotStore::kSlots;
    static constexpr int kNoSlot = SrSlotStore::kNoSlot;
    static constexpr int kDefaultRowHeight = 28;
    // What the list's item value reads for a row that does not exist.
    static constexpr std::uintptr_t kErrorValue = ~std::uintptr_t(0);

    explicit CXListBox(const CDataManager& manager, QWidget* parent = nullptr,
                       const platform::WallClock& clock = platform::WallClock::real());
    ~CXListBox() override;

    // Rows. A channel row's item value is its ChannelRecord; a file row's is
    // the value the reader gives it.
    void AddChannelRow(int row, const QString& text, std::int32_t address, ChannelRecord* channel,
                       const QString& fileNameText, int slot = kNoSlot);
    void AddFileRow(const QString& path, std::uintptr_t value, const QString& text, int row);
    void SetFileRow(const QString& path, std::uintptr_t value, const QString& text, int row);
    void ReplaceRowTexts(const QString& text, std::int32_t address, ChannelRecord* channel,
                         const QString& fileNameText, int row);
    // Rows below move up with their slots, texts and states.
    void DeleteRow(int row);
    void ReleaseRowSlot(int row);
    void ClearAllRows();
    int CountRows() const;
    // CountRows() > 0 without counting them.
    int FindRowByChannel(const ChannelRecord* channel) const;
    std::uintptr_t GetRowItem(int row) const;
    ChannelRecord* GetRowChannel(int row) const;
    QString GetRowFileName(int row) const;
    QString GetRowName(int row) const;
    int GetRowState(int row) const;
    void SetRowState(int row, int state);
    int GetRowSlot(int row) const;

    // The list's own text of a row (ampersands doubled) and what it shows.
    QString GetRowText(int row) const;
    // Moves on whenever a row's text may have changed.
    std::uint64_t RowTextChangeCount() const { return m_textChanges.count(); }
    QString GetDisplayedText(int row) const;
    void SetItemHeight(int row, int height);
    int GetItemHeight(int row) const;

    // Recording.
    void AddRowRawEvent(int row);
    bool TickRow(int slot);

    // The rows' recorded data, by slot.
    SrSlotStore& slotStore() { return m_slots; }
    const SrSlotStore& slotStore() const { return m_slots; }
    CSRData& SlotData(int slot) { return m_slots.Data(slot); }
    const CSRData& SlotData(int slot) const { return m_slots.Data(slot); }
    CSRMark& SlotMarks(int slot) { return m_slots.Marks(slot); }
    const CSRMark& SlotMarks(int slot) const { return m_slots.Marks(slot); }
    CSRAlert& SlotAlerts(int slot) { return m_slots.Alerts(slot); }
    const CSRAlert& SlotAlerts(int slot) const { return m_slots.Alerts(slot); }

    // Drawing: the width the rows' texts need (with the number box the
    // delegate draws), and whether it is over what the list shows.
    XListBoxDelegate& rowDelegate() const { return *m_delegate; }
    void UpdateHorizontalExtent();
    int horizontalExtent() const { return m_horizontalExtent; }
    bool textTooWide() const { return m_textTooWide; }

    static QString EscapeAmpersands(const QString& text);
    static QString ReplaceAngleBrackets(const QString& text);
    // What a text with doubled ampersands shows: "&&" as "&", a single "&" dropped.
    static QString ShownText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool validRow(int row) const { return row >= 0 && row < kSlots; }
    int slotOf(int row) const { return validRow(row) ? m_slotOfRow[std::size_t(row)] : kNoSlot; }
    void insertRow(int row, const QString& text, std::uintptr_t value, ChannelRecord* channel);
    void removeRow(int row);

    const CDataManager& m_manager;
    SrSlotStore m_slots;
    XListBoxDelegate* m_delegate = nullptr;
    std::array<QString, kSlots> m_fileNames;
    std::array<int, kSlots> m_slotOfRow;
    std::array<QString, kSlots> m_rowNames;
    mutable ChannelRowIndex m_channelRows;
    ModelChangeCount m_textChanges;
    CachedRowCount m_rowCount;
    bool m_textTooWide = false;
    int m_horizontalExtent = 0;
};
