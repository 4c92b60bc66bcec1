#pragma once
// One status row: a receiver channel and its transmitter on one 25-pixel
// line of a status page. A bound row listens to its receiver's socket
// window, turns every status into meter values, a label and an AF peak, and
// passes them on to the simple status viewer, the device list, the property
// list, the alert viewer and the RF chart recorder.
//
// The row keeps the receiver's address and the channel's id, never a record
// pointer: records are looked up at use, so a status or paint between a
// device's removal and the page's clean-up touches nothing freed.
#include "platform/MessageTarget.h"
#include "status/StatusPartners.h"
#include "status/StatusRecords.h"
#include "status/StatusSnapshots.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class CQKBBaseForm;
class QPainter;
struct StatusRowLayout;
class CThemeButton;
class CDataManager;
class QMenu;
struct ReceiverRecord;

// The last bar counts of the meter trend, oldest first, at most 11.
class MeterHistory {
public:
    static constexpr int kCapacity = 11;
    void clear() { m_size = 0; }
    void append(int bars);
    int size() const { return m_size; }
    int at(int i) const { return m_values[std::size_t(i)]; }
    bool operator==(const MeterHistory&) const = default;

private:
    std::array<int, kCapacity> m_values{};
    int m_size = 0;
};

// What the last paint of a row showed, for checks without pixels.
struct RowPaintTrace {
    bool painted = false;
    bool live = false;
    int afAction = 0;          // AfIndicationAction of the AF column, 0 without conditions
    bool muting = false;       // the "Muting" indication
    bool afBars = false;
    int peakX = -1;            // the peak marker's x, -1 none
    bool peakRed = false;
    bool battery = false;      // any battery image
    int batteryBars = 0;
    int syncIcon = -1;         // StatusIcon of the sync source, -1 none
    int linkIcon = -1;         // StatusIcon of the link, -1 none
    int rfPowerIcon = -1;      // StatusIcon over the RF power icon, -1 none
    int labelX = -1;
    QString shownLabel;
};

// What decides a row's picture besides its display word and size: a status
// that leaves it unchanged needs no repaint.
struct RowLook {
    int rfA = 0, rfB = 0, af = 0, battery = 0, linkQuality = 0, meterBars = 0, historySize = 0;
    int afPeak = 0, heldPeak = 0;
    std::uint8_t indicator = 0, status0 = 0, afOutput = 0, pairing = 0, transmitter0 = 0, batteryByte = 0;
    std::uint8_t syncSource = 0, batteryValid = 0;
    std::uint16_t rfPower = 0;
    bool disconnected = false, nameFlag = false, blink500 = false, blink1000 = false;
    int frameBlink[4] = {0, 0, 0, 0};
    QString label;
    bool operator==(const RowLook&) const = default;
};

// The live columns in parts a status may change alone: RF indicator and
// meter; QL lamp and trend; AF meter and peak lamp; the icons on the right.
enum RowPart : unsigned {
    kRowPartRf = 1u << 0,
    kRowPartQl = 1u << 1,
    kRowPartAf = 1u << 2,
    kRowPartIcons = 1u << 3,
    kAllRowParts = 0xFu,
};
// The parts whose picture differs between two looks; a difference no part
// accounts for (the label aside) counts as all of them.
unsigned ChangedRowParts(const RowLook& before, const RowLook& after);

class CQKBForm : public QWidget, public platform::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kHeight = 25;
    static constexpr int kWidth = 3840;
    // How much of the row a repaint after a status covers.
    static constexpr int kStatusPaintWidth = 1002;
    // A meter refresh every 11th status.
    static constexpr int kMeterRefreshCount = 10;

    CQKBForm(CQKBBaseForm& page, const StatusContext& context, int rowIndex, int pageIndex, QWidget* parent);
    ~CQKBForm() override;

    // --- Binding ---
    std::uint32_t address() const { return m_address; }
    std::int32_t channelId() const { return m_channelId; }
    int rowIndex() const { return m_rowIndex; }
    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int index) { m_pageIndex = index; }
    // A bound row is what other code knew by the window text "Active".
    bool isBound() const { return m_bound; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    bool isDisconnected() const { return m_disconnected; }
    bool isActive() const { return m_active; }
    void Unbind();
    // Frees the row without telling anyone (its channel is gone).
    void Release();

    // --- Values ---
    int rfA() const { return m_rfA; }
    int rfB() const { return m_rfB; }
    int af() const { return m_af; }
    int battery() const { return m_battery; }
    int linkQuality() const { return m_linkQuality; }
    std::uint8_t indicator() const { return m_indicator; }
    int meterBars() const { return m_meterBars; }
    const MeterHistory& meterHistory() const { return m_history; }
    std::uint8_t afPeak() const { return m_afPeak; }
    std::uint8_t heldPeak() const { return m_heldPeak; }
    void ClearAfPeak();
    QString label() const { return m_label; }
    bool nameFlag() const { return m_nameFlag; }
    QString receiverName() const { return m_receiverName; }
    QString GetGpChText() const { return m_gpChText; }
    QString GetFrequencyText() const { return m_frequencyText; }
    QString GetTransmitterNameText() const { return m_label; }
    void SetLabel(const QString& text);
    void SetGpChTexts(const QString& gpCh, const QString& frequency);
    void SetDisplaySetting(std::uint16_t word) { m_displayWord = word; }
    std::uint16_t displaySetting() const { return m_displayWord; }
    CThemeButton* muteButton() const { return m_muteButton; }

    // --- Commands ---
    // The row's popup menu (169) with its items enabled as they would be shown.
    void FillContextMenu(QMenu& menu) const;
    void ShowContextMenu();
    void OnCommand(int id);
    void OnMuteButton();

    // Invalidate and paint now.
    void RedrawNow();
    // The parts of the live columns (meters and icons, not the texts) that
    // statuses changed since the last frame; taking them clears them.
    QRegion takeLiveRegion();
    const RowPaintTrace& lastPaint() const { return m_paint; }
    // The two tool tips: the label's and the channel label's.
    QString toolTipAt(const QPoint& pos) const;

protected:
    platform::Result onMessage(platform::Message& message) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class CQKBBaseForm;
    CDataManager& data() const;
    bool online() const;
    bool pageVisible() const;
    ChannelRecord* channel() const;
    // Follows an address change of the receiver; null when it is gone.
    ReceiverRecord* receiver();
    platform::Handle socketWindow() const;
    void readActive();
    bool afLive(const ReceiverRecord& rx) const;
    void OnBindChannel(std::uint32_t address, std::int32_t channelId);
    void OnBindMovedRow(const RowMoveRecord& moved);
    void bindFree(std::uint32_t address, std::int32_t channelId, const RowMoveRecord* moved);
    void OnChannelStatusChanged();
    void convertFromRecord(const ReceiverRecord& rx, const ChannelRecord& ch);
    void copyFromAllTuners(const ReceiverRecord& rx, const ChannelRecord& ch);
    int peakSegments(const ReceiverRecord& rx, const ChannelRecord& ch, int af) const;
    void updateStateText(bool bound);
    void sendSimpleStatusUpdate(platform::MessageId id, std::int32_t meterWord, std::int32_t page0Row);
    void notifyPropertyList(ReceiverRecord& rx, ChannelRecord& ch);
    void tellPropertyListBound(ChannelRecord& ch, bool checkRow);
    void holdPeak();
    void updateMuteButton(const ReceiverRecord& rx, const ChannelRecord& ch);
    void setStateText(const QString& text);
    void SendMuteToPropertyList(const QString& text);
    bool event(QEvent* event) override;
    void paintAfColumn(QPainter& p, const StatusRowLayout& l, ReceiverRecord* rx, ChannelRecord* ch, bool live);
    void paintAfBars(QPainter& p, const StatusRowLayout& l);
    void paintIcons(QPainter& p, const StatusRowLayout& l, const ReceiverRecord& rx, const ChannelRecord& ch,
                    bool live, int variant);
    CQKBForm* allTunersRow() const;

    CQKBBaseForm& m_page;
    const StatusContext& m_context;
    const int m_rowIndex;
    int m_pageIndex;

    std::uint32_t m_address = 0;
    std::int32_t m_channelId = -1;
    bool m_bound = false;
    bool m_selected = false;
    bool m_disconnected = false;
    bool m_active = false;
    bool m_nameFlag = false;
    bool m_labelChanged = false;
    bool m_labelChangedBeforePaint = false;
    bool m_treeTextSpecial = false;
    bool m_scanning = false;

    QString m_receiverName;
    QString m_channelNameSeen;
    // The bytes of the receiver's and the transmitter's names last converted.
    std::array<char, 32> m_rawNames{};
    bool m_namesSeen = false;
    QString m_label;
    QString m_previousLabel;
    QString m_stateText;
    QString m_gpChText;
    QString m_frequencyText;

    int m_rfA = 0, m_rfB = 0, m_af = 0, m_battery = 0, m_linkQuality = 0;
    std::uint8_t m_indicator = 0;
    int m_meterBars = 0;
    int m_meterCounter = 0;
    MeterHistory m_history;
    std::uint8_t m_afPeak = 1;
    std::uint8_t m_heldPeak = 1;
    std::int64_t m_lastPeakSecond = 0;

    std::unique_ptr<StatusSnapshots> m_snapshots;
    std::uint16_t m_displayWord = 5;
    CThemeButton* m_muteButton = nullptr;
    bool m_buttonShowsMute = false;
    int m_muteImage = -1;   // the image the button shows

    // Sent again for every status: nothing is allocated per status.
    RowPaintTrace m_paint;
    RowLook currentLook(const ReceiverRecord& rx, const ChannelRecord& ch) const;
    RowLook m_lookRequested;   // the picture the last status-driven repaint asked for
    bool m_lookStale = false;  // statuses came while the row was out of sight
    unsigned m_pendingParts = 0; // RowPart bits waiting for the page's frame
    QString m_shownLabelSource;   // the label the shown text was made from
    QString m_shownLabel;
    QRect m_labelTipRect, m_channelTipRect;   // where the two tool tips answer

    platform::Message m_ssvMessage;
    platform::Message m_maskMessage;
};
