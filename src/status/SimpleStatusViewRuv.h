#pragma once
// One tile of the simple status viewer's grid: a receiver channel drawn from
// the update its status row sent and from the channel's own records. The
// panel holds ids, not record pointers, and looks the records up as it paints.
#include "platform/MessageTarget.h"
#include "status/SimpleStatusLayout.h"
#include "status/StatusPartners.h"
#include "status/StatusRecords.h"

#include <QWidget>
#include <cstdint>

class CThemeButton;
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
    void SetDisconnected(int disconnected);
    // The grid's one timer: takes the blink phases and repaints only when what
    // the panel shows changed. True when it asked for a repaint.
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
    CDataManager* data() const;
    ChannelRecord* channel() const;
    ReceiverRecord* receiver() const;
    bool online() const;
    bool channelOff(const ReceiverRecord& rx) const;
    // A key of everything the phases change on screen.
    int phaseKey() const;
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
    CThemeButton* m_muteButton = nullptr;
    int m_muteImage = -1;
    QString m_deviceToolTip, m_rowToolTip;
    QRect m_deviceLabelRect, m_rowLabelRect;
    Painted m_painted;
};
