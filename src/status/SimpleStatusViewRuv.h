#pragma once
// One tile of the simple status viewer's grid: a receiver channel drawn from
// the update its status row sent and from the channel's own records. The
// panel holds ids, not record pointers, and looks the records up as it paints.
#include "platform/MessageTarget.h"
#include "status/SimpleStatusLayout.h"
#include "status/StatusPartners.h"
#include "status/StatusRecords.h"

#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>

class CThemeButton;
class QPainter;
class CDataManager;
struct ChannelRecord;
struct ReceiverRecord;

class CSimpleStatusViewRuv : public QWidget, public platform::MessageTarget {
    Q_OBJECT
public:
    CSimpleStatusViewRuv(const StatusContext& context, int slot, QWidget* parent);
    ~CSimpleStatusViewRuv() override;

    int Slot() const { return m_slot; }
    // The update and histories stay the grid's; they outlive the panel's binding.
    void Bind(std::uint32_t address, std::int32_t channelId, const SimpleStatusUpdate* update,
              const SimpleHistories* histories);
    void Unbind();
    bool IsBound() const { return m_bound; }
    std::int32_t ChannelId() const { return m_channelId; }
    std::uint32_t Address() const { return m_address; }
    // The channel's row on the "All tuners" page (the number it shows), -1 none.
    int AllTunersRow() const;

    void SetScale(int scale);
    int Scale() const { return m_scale; }
    void SetDisplayWord(std::uint16_t word);
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }
    void SetFrozen(bool frozen) { m_frozen = frozen; }
    // A change of connection blanks or restores the live parts at once.
    void SetDisconnected(int disconnected);
    // Something the panel shows may have changed; the next tick looks.
    void MarkDirty() { m_dirty = true; }
    // The grid's one timer: takes the blink phases and, when the panel is
    // dirty or a phase moved, repaints the parts whose values changed. True
    // when it asked for a repaint.
    bool Tick(bool batteryPhase, bool sleepPhase);
    // The live parts are drawn: online, no switch running, channel connected and present.
    bool IsLive() const;

    void OnMuteButton();
    // The state display's action now (AfIndicationAction, 0 none).
    int StateAction() const;

    // What the last paint drew, for the checks.
    struct Painted {
        bool live = false;
        int action = 0;
        int batteryImage = -1;
        int afSegments = 0;
        int graphPoints = 0;
        QString deviceLabel, rowLabel;
        bool encryptionIcon = false, codecText = false, mutingText = false;
    };
    const Painted& painted() const { return m_painted; }
    QString DeviceLabelToolTip() const { return m_deviceToolTip; }
    QString RowLabelToolTip() const { return m_rowToolTip; }
    CThemeButton* MuteButton() const { return m_muteButton; }

signals:
    void clicked(int slot, Qt::KeyboardModifiers modifiers);
    void contextMenuAsked(int slot, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    platform::Result onMessage(platform::Message&) override { return 0; }

private:
    // Everything a paint draws beyond the backdrop; two equal views draw the same.
    struct View {
        bool live = false;
        int row = -1; // the number shown, -1 none
        bool hasDeviceLabel = false, hasRowLabel = false;
        QString deviceLabel, rowLabel, rowToolTip;
        bool ql = false, afPeak = false;
        int rf = 0; // 0 inactive, 1 alert, 2 warning
        std::array<int, kSimpleHistoryMax> graph{}; // newest first
        int graphPoints = 0;
        int lit[2] = {0, 0};
        int highlighted = -1; // meter letter drawn lit
        bool block = false, muted = false;
        int action = 0, afSegments = 0;
        int battery = -1;
        bool operator==(const View&) const = default;
    };
    struct CutLabel {
        QString full, shown;
        int scale = -1;
    };

    CDataManager* data() const;
    ChannelRecord* channel() const;
    ReceiverRecord* receiver() const;
    bool online() const;
    bool channelOff(const ReceiverRecord& rx) const;
    // A key of everything the phases change on screen.
    int phaseKey() const;
    View currentView() const;
    QRegion changedRegion(const View& was, const View& now) const;
    void drawBackdrop(QPainter& p, bool selected) const;
    void paintParts(QPainter& p, const View& v, const QRect& clip);
    void paintBlock(QPainter& p, const View& v, const QRect& clip);
    const QImage& backdrop() const;
    const QString& cutLabel(CutLabel& cache, const QString& full) const;
    QRect numberRect() const;
    QRect labelRect(int y) const;
    QRect boxRect(int y, int height) const;
    QRect graphRect() const;
    QRect metersRect() const;
    QRect meterSegmentRect(int meter, int segment) const;
    QRect meterLetterRect(int meter) const;
    QRect blockRect() const;
    QRect batteryRect() const;
    void updateMuteButton();
    void sendMuteToPropertyList(const QString& text) const;

    StatusContext m_context;
    int m_slot;
    int m_scale = 0;
    std::uint16_t m_word = 377;
    SimpleStack m_stack;
    bool m_bound = false;
    std::uint32_t m_address = 0;
    std::int32_t m_channelId = -1;
    const SimpleStatusUpdate* m_update = nullptr;
    const SimpleHistories* m_histories = nullptr;
    int m_disconnected = 1;
    bool m_selected = false;
    bool m_frozen = false;
    bool m_batteryPhase = false;
    bool m_sleepPhase = false;
    int m_lastKey = -1;
    bool m_dirty = true;
    View m_view; // what the screen shows, or is about to once the pending repaint runs
    bool m_viewValid = false;
    mutable CutLabel m_deviceCut, m_rowCut;
    CThemeButton* m_muteButton = nullptr;
    int m_muteImage = -1;
    QString m_deviceToolTip, m_rowToolTip;
    QRect m_deviceLabelRect, m_rowLabelRect;
    Painted m_painted;
};
