#pragma once
// The property list: one grid row per receiver channel of the visible status
// page, one column per setting, the five column-group buttons, the edit lock
// and the page name. Editing cells, refreshing rows from status and the
// selection are built on top of this form.
#include "platform/MessageTarget.h"
#include "proplist/PlanLists.h"
#include "proplist/PropertyListColumn.h"
#include "proplist/PropertyListContext.h"
#include "proplist/PropertyListPane.h"
#include "proplist/ValueTexts.h"
#include "status/StatusPartners.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class CDataManager;
class CQKBBaseForm;
class CXListCtrl;
class QLabel;
class QPushButton;
struct BaseUnitRecord;
struct ChannelRecord;
struct ReceiverRecord;

// Control ids of the form.
namespace proplist {
inline constexpr int kIdGrid = 1532;
inline constexpr int kIdZqButton = 1923;
inline constexpr int kIdUtilityButton = 1536;
inline constexpr int kIdReceiverButton = 1537;
inline constexpr int kIdTransmitterButton = 1539;
inline constexpr int kIdRemoteButton = 1538;
inline constexpr int kIdLockButton = 1534;
inline constexpr int kIdClearIndication = 1540;
inline constexpr int kIdPageName = 1566;
} // namespace proplist

// The values last written into each settable cell of a row.
struct RowSettingCopy {
    // Base unit.
    std::uint8_t zqAntAttA = 0, zqAntAttB = 0, zqAntDc = 0, zqAnalogOut = 0, zqAesLevel = 0, zqSyncSource = 0,
                 zqPhones = 0, zqQlAlertSens = 0;
    std::array<std::uint8_t, 20> zqAlertBlock{};
    std::array<char, 17> zqName{};
    // Receiver unit.
    std::uint8_t bandBlock = 0, utilityBand = 0, antAttA = 0, antAttB = 0, antDc = 0, syncSource = 0, delayAdjust = 0,
                 qlAlertSens = 0;
    std::array<std::uint8_t, 20> alertBlock{};
    std::array<char, 17> receiverName{};
    // Channel.
    std::uint8_t band = 0, group = 0;
    std::uint16_t channelNumber = 0;
    std::uint8_t encryption = 0, codecMode = 0, balOut = 0, unbalOutAtt = 0, groundLift = 0, afOutput = 0;
    // Transmitter.
    std::uint8_t transmitterModel = 0, rfPower = 0;
    QString transmitterName, powerSave, inputLevel, att, lcf, phantom;
    std::uint8_t time[2] = {};
    std::uint8_t internalSg = 0, powerSwLock = 0, powerSwState = 255, rfRemote = 0;
};

// The RF power texts of one row.
struct RfPowerChoiceList {
    int row = -1;
    QStringList texts;
};

class CSettingTableForm : public QWidget,
                          public platform::MessageTarget,
                          public StatusPropertyList,
                          public PropertyListPane {
    Q_OBJECT
public:
    explicit CSettingTableForm(PropertyListContext context, QWidget* parent = nullptr);
    ~CSettingTableForm() override;

    // --- StatusPropertyList / PropertyListPane ---
    platform::Handle Handle() const override { return handle(); }
    ChannelRecord* GetRowRecord(int row) const override;
    bool RowNeedsFullRefresh(int row) const override;
    void ClearRowNeedsFullRefresh(int row) override;
    bool CellChangeBusy() const override { return m_bCellChangeBusy; }
    bool MultiChangeBusy() const override { return m_bMultiChangeBusy; }
    void SetEditedText(const QString& text) override { m_editedText = text; }
    QString EditedText() const { return m_editedText; }

    CXListCtrl* grid() const { return m_grid; }
    bool IsUnlocked() const { return m_bUnlocked; }
    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int page) { m_pageIndex = page; }
    const RowSettingCopy& rowCopy(int row) const { return m_copies[std::size_t(row)]; }
    const std::vector<RfPowerChoiceList>& rfPowerChoices() const { return m_rfPowerChoices; }
    const PlanLists& planLists() const { return m_planLists; }
    // 0 one line, 1 middle, 2 three lines (the layouts of OnSize).
    int layoutKind() const { return m_layout; }
    QPoint lockIconPosition() const { return m_lockIconPos; }
    bool lockIconLoaded() const { return !m_lockIcon.isNull(); }

    // --- columns, groups, lock ---
    void OnZqGroupButton();
    void OnUtilityGroupButton();
    void OnReceiverGroupButton();
    void OnTransmitterGroupButton();
    void OnRemoteGroupButton();
    void SaveColumnGroups();
    void OnLockButton();
    platform::Result OnSettingLockChanged();
    platform::Result OnSettingLockRefresh();

    // --- rows ---
    platform::Result OnBindChannel(std::int32_t channelId, std::uint32_t address);
    // Row 0-81, or -1 for every row.
    void ApplyCellEnableRules(int row, bool enabled, bool updateButtonText);
    void FillBaseUnitCells(std::uint32_t address, int row);
    void FillTransmitterCells(ChannelRecord& channel);
    void FillRfPowerList(int row, const QStringList& texts);
    void RemoveRfPowerChoices(int row);
    void ClearRfPowerChoices();
    void BuildPlanLists();
    void BuildRecommendedPlanLists();
    // Empties a row (WM_UNREGISTER_LISTENER with the row).
    void EmptyRow(int row);
    // Not-applied marks of the last settings load (filled in by the cell-editing code).
    void ApplyLoadResultMarks(const ReceiverRecord* receiver, int channel, int row);
    // Column 0 as the display setting asks; turns the redraw back on.
    void ApplyDisplaySetting(int row);

    // --- refresh from status ---
    // `full`: compare with the cells' texts rather than the row's copy.
    platform::Result OnChannelStatusChanged(std::int32_t channelId, bool full);
    platform::Result OnZqStatusChanged(std::uint32_t baseUnitAddress);
    void RefreshBaseUnitCells(std::uint32_t address, int row);
    void RefreshRfPowerCell(ChannelRecord& channel);
    bool RowRefreshDeferred(int row) const { return m_rowRefreshDeferred[std::size_t(row)]; }
    // Cell texts actually changed by refreshes since the form was made (SetItemText calls that wrote).
    long long cellWrites() const { return m_cellWrites; }

    // --- pages, selection, failure marks ---
    // wParam of the viewer's notices: the page's index.
    platform::Result OnStatusPageSelected(int pageIndex);
    platform::Result OnStatusPageRenamed(int pageIndex);
    platform::Result OnRebuildPropertyList();
    platform::Result OnRemoveRow(int row);
    platform::Result OnSelectionSync(int code, int row);
    void OnClearIndication();
    QString pageLabelText() const;
    QString pageLabelToolTip() const;
    bool RedrawFrozen() const { return m_bRedrawFrozen; }

protected:
    platform::Result onMessage(platform::Message& message) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void InitRows();
    void InitColumns();
    void runGroupHandler(int group);
    void applyGroup(int group);
    void OnSize();
    // Every switch of the grid's redraw; does nothing once the redraw is frozen for good.
    void SetGridRedraw(bool on);
    void redrawGrid();
    void showPageName(const CQKBBaseForm& page);
    const CQKBBaseForm* pageAt(int index) const;
    void emptyAllRows();
    void OnComboCloseUp(int row);

    // The refresh (SettingTableFormRefresh.cpp).
    enum class DropDown { Defer, Skip, Overwrite };
    bool writeCell(int row, int column, const QString& text);
    bool refreshTableCell(int row, int column, ValueTextTable table, int value, std::uint8_t& copy, bool full,
                          DropDown dropped = DropDown::Defer);
    bool refreshReceiverCells(int row, ReceiverRecord& rx, ChannelRecord& ch, bool full);
    void refreshUtilityCells(int row, ReceiverRecord& rx, bool full);
    void refreshChannelCells(int row, ReceiverRecord& rx, ChannelRecord& ch, bool full);
    void refreshTransmitterCells(int row, ChannelRecord& ch, bool full);

    // Cell helpers of the row build (SettingTableFormRows.cpp).
    void plainCell(int row, int column, const QString& text);
    void editCell(int row, int column, const QString& text);
    // A combo of the table's texts at the row of `value`; "NO DATA" and no
    // selection when the table has no such row.
    void tableCombo(int row, int column, ValueTextTable table, int value, int count = -1);
    void listCombo(int row, int column, const QStringList& texts, int index, bool show = true);
    void disabledLook(int row, int column);
    void fillReceiverCells(int row, ReceiverRecord* rx, int& receiverType);
    void fillChannelCells(int row, ChannelRecord& ch, ReceiverRecord* rx, int receiverType, int bandBlock);
    void fillTransmitterColumns(int row, ChannelRecord& ch, bool rebuild);
    void fillAttCell(int row, ChannelRecord& ch);
    void fillLcfCell(int row, ChannelRecord& ch);
    QString transmitterNameText(ChannelRecord& ch) const;
    // The receiver state of a row's build.
    bool online() const;
    bool linkReady(std::uint32_t address) const;
    bool disconnected(std::uint32_t address) const;
    CDataManager* data() const;
    int bandBlockOf(int row) const;

    PropertyListContext m_context;
    CXListCtrl* m_grid = nullptr;
    std::array<QPushButton*, 5> m_groupButtons{};
    QPushButton* m_lockButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    QLabel* m_pageLabel = nullptr;
    QImage m_lockIcon;
    QPoint m_lockIconPos;
    int m_layout = -1;
    bool m_initialised = false;
    bool m_bUnlocked = true;
    bool m_bRedrawFrozen = false;
    bool m_bMultiChangeBusy = false;
    bool m_bCellChangeBusy = false;
    int m_pageIndex = 0;
    std::array<bool, kPropertyListRowCount> m_rowNeedsFullRefresh{};
    std::array<bool, kPropertyListRowCount> m_rowRefreshDeferred{};
    std::array<RowSettingCopy, kPropertyListRowCount> m_copies{};
    std::array<int, kPropertyListRowCount> m_rowBandBlock{};
    std::vector<RfPowerChoiceList> m_rfPowerChoices;
    PlanLists m_planLists;
    QString m_editedText;
    // The build's receiver state of the row being filled.
    bool m_buildDisconnected = false;
    bool m_buildLinkReady = false;
    int m_refreshType = 0;
    long long m_cellWrites = 0;
};

// RF power level texts of column 38 and back: 1 "Low", 2 "Mid", 4 "High";
// other codes give an empty text, other texts 1.
QString RfPowerLevelText(int level);
int RfPowerLevelCode(const QString& text);
