#pragma once
// The property list: one grid row per receiver channel of the visible status
// page, one column per setting, the five column-group buttons, the edit lock
// and the page name. The form holds the list's model, builds the parts that
// fill, refresh and edit the rows and follow the status pages, and is the
// view each of them asks for what it needs of the widget.
#include "platform/MessageTarget.h"
#include "proplist/PlanLists.h"
#include "proplist/PropertyListColumnGroups.h"
#include "proplist/PropertyListLayout.h"
#include "proplist/PropertyListColumn.h"
#include "proplist/PropertyListContext.h"
#include "proplist/PropertyListPane.h"
#include "proplist/CellEdits.h"
#include "proplist/CellEnableRules.h"
#include "proplist/CellWriter.h"
#include "proplist/MultiRowEdits.h"
#include "proplist/PropertyListPages.h"
#include "proplist/PropertyListModel.h"
#include "proplist/RowCells.h"
#include "proplist/RowFill.h"
#include "proplist/RowSequences.h"
#include "proplist/TransmitterCells.h"
#include "proplist/ValueTexts.h"
#include "controls/XListCellData.h"
#include "model/GroupControlRequest.h"
#include "status/StatusPartners.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class CDataManager;
class CXListCtrl;
class CellEdits;
class CellEnableRules;
class CellWriter;
class MultiRowEdits;
class PropertyListPages;
class RowCells;
class RowFill;
class RowSequences;
class TransmitterCells;
class QLabel;
class QPushButton;
struct BaseUnitRecord;
struct ChannelRecord;
struct ReceiverRecord;

// Control ids of the form.
namespace proplist {
inline constexpr int kIdGrid = 1532;
inline constexpr int kIdZqButton = kPropertyListGroups[0].buttonId;
inline constexpr int kIdUtilityButton = kPropertyListGroups[1].buttonId;
inline constexpr int kIdReceiverButton = kPropertyListGroups[2].buttonId;
inline constexpr int kIdTransmitterButton = kPropertyListGroups[3].buttonId;
inline constexpr int kIdRemoteButton = kPropertyListGroups[4].buttonId;
inline constexpr int kIdLockButton = 1534;
inline constexpr int kIdClearIndication = 1540;
inline constexpr int kIdPageName = 1566;
} // namespace proplist

class CSettingTableForm : public QWidget,
                          public platform::MessageTarget,
                          public StatusPropertyList,
                          public PropertyListPane,
                          private RowFillView,
                          private PagesView,
                          private CellWriterView,
                          private CellEditView,
                          private MultiRowView,
                          private EnableRulesView {
    Q_OBJECT
public:
    explicit CSettingTableForm(PropertyListContext context, QWidget* parent = nullptr);
    ~CSettingTableForm() override;

    // --- StatusPropertyList / PropertyListPane ---
    platform::Handle Handle() const override { return handle(); }
    ChannelRecord* GetRowRecord(int row) const override { return m_model.channelAt(row); }
    bool RowNeedsFullRefresh(int row) const override { return m_model.needsFullRefresh(row); }
    void ClearRowNeedsFullRefresh(int row) override { m_model.setNeedsFullRefresh(row, false); }
    bool CellChangeBusy() const override { return m_model.cellChangeBusy(); }
    bool MultiChangeBusy() const override { return m_model.multiChangeBusy(); }
    bool DeferStatusWhileHidden() override;
    // The text the grid's edit box left when it lost the focus.
    void SetEditedText(const QString& text) override { m_edits->SetEditedText(text); }

    PropertyListModel& model() { return m_model; }
    const PropertyListModel& model() const { return m_model; }
    CXListCtrl* grid() const override { return m_grid; }
    // The parts, for tests that drive one directly.
    CellEdits& edits() const { return *m_edits; }
    RowSequences& sequences() const { return *m_sequences; }
    PropertyListPages& pageView() const { return *m_pages; }

    // The kind of layout OnSize last chose (PropertyListLayout::kind).
    int layoutKind() const { return m_layout.kind; }
    QPoint lockIconPosition() const { return m_layout.lockIcon; }
    bool lockIconLoaded() const { return !m_lockIcon.isNull(); }

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // --- the parts' views ---
    // Every switch of the grid's redraw; does nothing once the redraw is frozen for good.
    void SetGridRedraw(bool on) override;
    void redrawGrid() override;
    platform::Handle listHandle() const override { return handle(); }
    QWidget* dialogParent() override { return this; }
    void RefreshChannelRow(std::int32_t channelId, bool full) override;
    std::uint64_t sendCellRequest(int row, int column, std::uint32_t address, std::uint8_t kind, std::uint8_t channel,
                                  std::uint8_t command, bool isSet) override;
    void startStepTimer(int id, int ms) override { setOneShotTimer(id, ms); }
    void stopStepTimer(int id) override { stopTimer(id); }
    platform::TimerService& timers() override { return timerService(); }
    bool AskSettingLockAccess() override;

    void InitRows();
    void InitColumns();
    void OnSize();

    PropertyListModel m_model;
    CXListCtrl* m_grid = nullptr;
    std::unique_ptr<PropertyListColumnGroups> m_columnGroups;
    QPushButton* m_lockButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    QLabel* m_pageLabel = nullptr;
    QImage m_lockIcon;
    PropertyListLayout m_layout;
    bool m_initialised = false;
    std::unique_ptr<RowCells> m_cells;
    std::unique_ptr<CellEnableRules> m_enableRules;
    std::unique_ptr<TransmitterCells> m_transmitterCells;
    std::unique_ptr<PropertyListPages> m_pages;
    std::unique_ptr<RowFill> m_rowFill;
    std::unique_ptr<CellWriter> m_writer;
    std::unique_ptr<RowSequences> m_sequences;
    std::unique_ptr<CellEdits> m_edits;
    std::unique_ptr<MultiRowEdits> m_multi;
};
