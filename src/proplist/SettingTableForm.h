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
#include "controls/XListCellData.h"
#include "model/GroupControlRequest.h"
#include "status/StatusPartners.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CDataManager;
class CQKBBaseForm;
class CSetTblSettingChange;
class DeviceStepEngine;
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
    // The text the grid's edit box left when it lost the focus.
    void SetEditedText(const QString& text) override { m_lastText = text; }
    QString EditedText() const { return m_lastText; }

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

    // --- cell edits (SettingTableFormEdit.cpp) ---
    // Each returns 0, or -1 when the value was refused. `resend`: the form
    // sends the change of a pending transmitter confirmation again.
    int OnComboBoxChange(const CellChangeRequest& change, bool resend = false);
    int OnEditBoxChange(const CellChangeRequest& change, bool resend = false);
    // `fromGrid`: the operator changed the value (not a re-send).
    int OnSpinChange(const CellChangeRequest& change, bool fromGrid, bool resend = false);
    int OnButtonClicked(const CellChangeRequest& change, bool resend = false);
    platform::Result OnLoadSettingsResult();
    platform::Result OnDeviceListChanged();
    platform::Result OnTransmitterTypeChanged(std::int32_t channelId, std::uint32_t address);
    platform::Result OnDisplaySettingReload();
    platform::Result OnChannelNameFormatChanged();
    platform::Result OnDisplaySettingPreview(std::uint8_t setting);
    std::uint8_t DisplaySetting() const { return m_displaySetting; }
    // The new value into the records: 0 or more (sent online), -1 nothing to send.
    int WriteCellValue(CellChangeRequest& change, ReceiverRecord* rx, ChannelRecord* ch);
    int WriteBaseUnitValue(CellChangeRequest& change, ReceiverRecord* rx);
    void RefreshBaseUnitRows(const ReceiverRecord& rx);
    int ConfirmEncryptionChange(int mode);
    int AskEncryptionPassword();
    void SendEncryptionPassword(ChannelRecord& channel, const QString& password, int row);
    bool IsTransmitterSettingConfirmed(const ChannelRecord& channel, int column, const QString& text, int result) const;
    bool RowSequenceRunning(int row) const;
    bool ConfirmationPending() const { return m_confirm.active; }
    int ResendCount() const { return m_confirm.resendCount; }
    // The reply to a request sent for the cell (row, column).
    void OnCellReply(int row, int column, int command, int result, std::uint64_t serial);

    // --- multi-row changes (SettingTableFormMulti.cpp) ---
    int OnEditBoxChangeMulti(const GroupControlRequest& request);
    int OnComboBoxChangeMulti(const GroupControlRequest& request);
    int OnButtonClickedMulti(const GroupControlRequest& request);
    int OnSpinChangeMulti(const GroupControlRequest& request);
    int OnMultiChangeAbort();
    bool SkipRepeatedReceiverRow(int row);
    CSetTblSettingChange& ProgressDialog() const { return *m_progressDialog; }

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
    void onTimer(int id) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // A closed pane takes no status work; it catches up when shown.
    bool paneHidden() const { return m_context.paneVisible && !m_context.paneVisible(); }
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

    // Cell edits (SettingTableFormEdit.cpp).
    struct CellContext {
        ChannelRecord* ch = nullptr;
        ReceiverRecord* rx = nullptr;
        std::uint32_t address = 0;
    };
    bool editAllowed(const CellChangeRequest& change, CellContext& out);
    // Sends one request for the cell; its reply comes back to OnCellReply.
    // No socket window: answered at once as failed (5).
    std::uint64_t sendCellRequest(int row, int column, std::uint32_t address, std::uint8_t kind,
                                  std::uint8_t channel, std::uint8_t command, bool isSet = true);
    void markCell(int row, int column, bool failed);
    int writeSimpleValue(const CellChangeRequest& change, ReceiverRecord& rx, ChannelRecord& ch);
    int writeReceiverType(CellChangeRequest& change, ReceiverRecord& rx);
    int writeDestination(CellChangeRequest& change, ReceiverRecord& rx, ChannelRecord& ch);
    int writeBandBlock(CellChangeRequest& change, ReceiverRecord& rx);
    int writeUtilityBand(CellChangeRequest& change, ReceiverRecord& rx);
    int writeReceiverBand(CellChangeRequest& change, ReceiverRecord& rx, ChannelRecord& ch);
    int writeEncryption(CellChangeRequest& change, ChannelRecord& ch);
    int writeTransmitterType(CellChangeRequest& change, ChannelRecord& ch);
    int writeRfPower(CellChangeRequest& change, ChannelRecord& ch);
    void sendToSelf(platform::MessageId id, platform::WParam w, platform::LParam l = 0);
    void notifyStatusViewer(platform::MessageId id, platform::WParam w, platform::LParam l);
    void announceGpCh(const ReceiverRecord& rx, bool both, const ChannelRecord* only = nullptr);
    void refreshBothChannels(const ReceiverRecord& rx);
    // Clears `column`'s mark on the rows of the receiver's channels and refreshes them.
    void refreshChannelRows(const ReceiverRecord& rx, int column);
    // A group change takes a row that fits the first row's choice (the cell
    // marked good) and refuses one that does not (marked failed).
    bool takeGroupRow(int row, int column, bool fits);
    void startConfirmation(const CellChangeRequest& change, const QString& text, std::uint64_t serial);
    void onConfirmationTimer();
    // Timed sequences (SettingTableFormSequences.cpp).
    void startBandBlockSequence(const CellChangeRequest& change, ReceiverRecord& rx);
    void startCodecChange(const CellChangeRequest& change, ReceiverRecord& rx, ChannelRecord& ch, int mode);
    void onSequenceStep(int step);
    void endSequence();
    bool codecLinkUp(const ChannelRecord& ch) const;
    void showPageNameLabel();
    // The multi-row walk (steps 1000-1500).
    bool refuseGroup(const GroupControlRequest& request) const;
    void copyGroup(const GroupControlRequest& request, bool clearMarkers = true);
    void runGroupWalk(bool online);
    void onGroupStep(int step);
    void sendGroupProgress(int percent, bool finished);
    bool groupRowDisconnected(int row) const;
    void endGroupMessages();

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
    bool m_statusMissedWhileHidden = false;
    std::array<bool, kPropertyListRowCount> m_rowRefreshDeferred{};
    std::array<RowSettingCopy, kPropertyListRowCount> m_copies{};
    std::array<int, kPropertyListRowCount> m_rowBandBlock{};
    std::vector<RfPowerChoiceList> m_rfPowerChoices;
    PlanLists m_planLists;

    // Cell edits.
    CellChangeRequest m_lastChange;
    QString m_lastText;
    bool m_bGroupChange = false;
    bool m_bGroupFailed = false;
    bool m_bValueRefused = false;
    int m_encryptionMode = 0;
    QString m_password;
    bool m_bGroupEncryption = false;
    bool m_bEncryptionAsked = false;
    bool m_bPasswordEntered = false;
    std::uint8_t m_refDestination = 0, m_refBandBlock = 0;
    bool m_bBandBlockFirmwareWarning = false;
    std::uint64_t m_nextSerial = 1;
    std::uint64_t m_failedAtOnce = 0;
    bool m_inResend = false;
    // The pending transmitter confirmation.
    struct TxConfirmation {
        bool active = false;
        CellChangeRequest change;
        QString text;
        std::uint64_t serial = 0;
        bool replied = false;
        int result = 4;
        int resendCount = 0;
        std::uint32_t setTime = 0;
    } m_confirm;
    // A waiting sequence (band block, codec change) of one row.
    struct RowSequence {
        int kind = 0; // 0 none, 1 band block, 2 codec
        CellChangeRequest change;
        std::uint32_t address = 0;
        std::int32_t channelId = -1;
        int value = 0;
        int polls = 0;
        bool linkUp = false;
    } m_sequence;
    std::unique_ptr<DeviceStepEngine> m_engine;
    std::uint8_t m_displaySetting = 1;
    // Multi-row changes.
    std::unique_ptr<CSetTblSettingChange> m_progressDialog;
    GroupControlRequest m_groupRequest;
    int m_groupIndex = 0;
    bool m_bAbort = false;
    bool m_bGroupSpinBusy = false;
    bool m_bGroupCodec = false;
    bool m_bReplied = false;
    int m_lastHandlerResult = 0;
    // The build's receiver state of the row being filled.
    bool m_buildDisconnected = false;
    bool m_buildLinkReady = false;
    int m_refreshType = 0;
    long long m_cellWrites = 0;
};

// "a.b.c.d" of an address in network order.
QString dottedAddress(std::uint32_t networkAddress);

// RF power level texts of column 38 and back: 1 "Low", 2 "Mid", 4 "High";
// other codes give an empty text, other texts 1.
QString RfPowerLevelText(int level);
int RfPowerLevelCode(const QString& text);
