#pragma once
// The channel or file list of a chart form, and the owner of the recorded
// data of its rows: 82 record slots, each a CSRData, a CSRMark and a CSRAlert.
// A row is bound to a slot through a row-to-slot table, so a channel keeps its
// data when the rows are rebuilt. Rows are drawn by XListBoxDelegate: two
// lines of text beside a number box.
#include "platform/WallClock.h"
#include "rfchart/SRAlert.h"
#include "rfchart/SRData.h"
#include "rfchart/SRMark.h"

#include <QColor>
#include <QListWidget>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

class CDataManager;
struct ChannelRecord;

class CXListBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kSlots = 82;
    static constexpr int kNoSlot = 255;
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
    bool HasRows() const;
    int FindRowByChannel(const ChannelRecord* channel) const;
    std::uintptr_t GetRowItem(int row) const;
    ChannelRecord* GetRowChannel(int row) const;
    QString GetRowFileName(int row) const;
    QString GetRowName(int row) const;
    int GetRowState(int row) const;
    void SetRowState(int row, int state);
    int GetRowSlot(int row) const;
    bool HasFreeSlot() const;

    // The list's own text of a row (ampersands doubled) and what it shows.
    QString GetRowText(int row) const;
    QString GetDisplayedText(int row) const;
    void SetItemHeight(int row, int height);
    int GetItemHeight(int row) const;

    // Recording.
    void AddRowRawEvent(int row);
    bool TickRow(int slot);
    void ClearSlotSamples(int slot);

    // Slot data.
    CSRData& SlotData(int slot) { return m_data[std::size_t(slot)]; }
    const CSRData& SlotData(int slot) const { return m_data[std::size_t(slot)]; }
    CSRMark& SlotMarks(int slot) { return m_marks[std::size_t(slot)]; }
    const CSRMark& SlotMarks(int slot) const { return m_marks[std::size_t(slot)]; }
    CSRAlert& SlotAlerts(int slot) { return m_alerts[std::size_t(slot)]; }
    const CSRAlert& SlotAlerts(int slot) const { return m_alerts[std::size_t(slot)]; }

    // Marks of a slot.
    void AddSlotMark(int slot, const SrMark& mark);
    void ReinsertSlotMark(int slot, int mode, const SrMark& newMark, const SrMark& oldMark);
    SrMark FindSlotLastMarkInRange(int slot, const SystemTime& t1, const SystemTime& t2) const;
    SrMark FindSlotFirstMarkInRange(int slot, const SystemTime& t1, const SystemTime& t2) const;
    SrMark FindSlotNextMarkInRange(int slot, int number, int kind, const SystemTime& t1, const SystemTime& t2) const;
    void ClearSlotMarks(int slot);

    // Alerts of a slot.
    void AddSlotAlert(int slot, const SrAlertRecord& alert);
    void ClearSlotAlerts(int slot);
    void ClearAllAlerts();

    // Drawing.
    void UpdateHorizontalExtent();
    int horizontalExtent() const { return m_horizontalExtent; }
    bool textTooWide() const { return m_textTooWide; }
    bool showNumbers() const { return m_showNumbers; }
    void setShowNumbers(bool show);
    bool numberByRow() const { return m_numberByRow; }
    void setNumberByRow(bool byRow);
    int fixedNumber() const { return m_fixedNumber; }
    void setFixedNumber(int number);
    int numberColumnWidth() const { return m_numberColumnWidth; }
    QColor textColour() const { return m_textColour; }
    void setTextColour(const QColor& colour);
    // The number a row shows in its number box.
    int RowNumber(int row) const;

    static QString EscapeAmpersands(const QString& text);
    static QString ReplaceAngleBrackets(const QString& text);
    // What a text with doubled ampersands shows: "&&" as "&", a single "&" dropped.
    static QString ShownText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool validSlot(int slot) const { return slot >= 0 && slot < kSlots; }
    bool validRow(int row) const { return row >= 0 && row < kSlots; }
    int slotOf(int row) const { return validRow(row) ? m_slotOfRow[std::size_t(row)] : kNoSlot; }
    int takeFreeSlot();
    void insertRow(int row, const QString& text, std::uintptr_t value, ChannelRecord* channel);
    void removeRow(int row);

    const CDataManager& m_manager;
    std::array<CSRData, kSlots> m_data;
    std::array<CSRMark, kSlots> m_marks;
    std::array<CSRAlert, kSlots> m_alerts;
    std::array<QString, kSlots> m_fileNames;
    std::array<int, kSlots> m_slotOfRow;
    std::array<std::uint8_t, kSlots> m_slotUsed{};
    std::array<QString, kSlots> m_rowNames;
    // Where each channel's row was last found; checked at every use.
    mutable std::unordered_map<const ChannelRecord*, int> m_rowHints;
    int m_fixedNumber = 255;
    bool m_numberByRow = true;
    bool m_showNumbers = true;
    int m_numberColumnWidth = 26;
    bool m_textTooWide = false;
    int m_horizontalExtent = 0;
    QColor m_textColour{215, 215, 215};
};
