#pragma once
// One receiver channel page of the property window: the channel's settings
// in the "Receiver" column, edited in the records and, online, on the
// device; the group/channel selection, the two scans and the encryption
// flows open from here.
#include "devconfig/ChannelPane.h"
#include "devconfig/PaneRequest.h"
#include "devconfig/PropertyWindowContext.h"
#include "platform/MessageTarget.h"

#include <QHash>
#include <QWidget>

#include <array>
#include <memory>

class ChInfoReceiverColumn;
class ChInfoReceiverEdits;
class ChInfoTransmitterColumn;
class QKeyEvent;
struct ChannelRecord;
struct ReceiverRecord;

class CChInfoForm : public QWidget, public platform::MessageTarget, public ChannelPane {
    Q_OBJECT
public:
    static constexpr int kTemplate = 319;
    static constexpr int kUnbalMax = 7;
    static constexpr int kUnbalStepDb = 3;

    // `window` hears of offline changes; `channel` 1 or 2.
    CChInfoForm(const PropertyWindowContext& context, QWidget* parent, platform::Handle window, int channel);
    ~CChInfoForm() override;

    QWidget* widget() override { return this; }
    void SetReceiver(std::uint32_t address) override;
    void SetChannelId(std::int32_t id) override { m_channelId = id; }
    void SetInitialTransmitterName(const QString& name) override { m_initialTransmitterName = name; }
    // Reloads the column from the records.
    void Refresh() override { LoadFromRecords(); }
    void SetLockState(int locked) override { ApplyEnableRules(locked); }
    void RebuildLists() override;
    void FillBandCombo(int destinationCode, int bandBlock) override;
    void ShowGpChLabels(int destinationCode) override;
    void ReloadTransmitterSection() override;
    ChInfoTransmitterColumn& transmitterColumn() { return *m_tx; }
    void LoadFromRecords();
    void ApplyEnableRules(int locked);
    const QString& Caption() const { return m_caption; }
    // The UNBAL Out ATT text: digits, 'd' and 'B' only, not empty; the refusal is shown.
    bool ValidateNumberEntry(const QString& text);
protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ReceiverRecord* receiver() const;
    ChannelRecord* channel() const;
    PaneDevice device() const;
    int modelClass() const;
    bool disconnected() const;
    void set(std::uint8_t command, int changeCode, const std::function<void(ChannelRecord&)>& write);
    int bandInUse() const;
    void stopRefresh();
    void armRefresh();

    void refreshTick();

    PropertyWindowContext m_context;
    platform::Handle m_window;
    int m_channel;
    PaneRequester m_requester;
    std::uint32_t m_address = 0;
    std::int32_t m_channelId = -1;
    QString m_caption;
    QString m_initialTransmitterName;
    int m_locked = 0;
    bool m_firstDisconnectedPass = true;
    bool m_force = false;
    // Focus memory over a spell of invalid transmitter settings.
    QWidget* m_rememberedFocus = nullptr;
    bool m_focusArmed = false;
    std::unique_ptr<ChInfoReceiverEdits> m_edits;
    std::unique_ptr<ChInfoReceiverColumn> m_column;
    std::unique_ptr<ChInfoTransmitterColumn> m_tx;

    friend class ChInfoReceiverColumn;
    friend class ChInfoReceiverEdits;
    friend class ChInfoTransmitterColumn;
    friend class ChInfoTransmitterEdits;
};
