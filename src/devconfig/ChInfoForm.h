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

class ChInfoReceiverEdits;
class ChInfoTransmitterColumn;
class CDspOptComboBox;
class QRadioButton;
class PaneCombo;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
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
    void FillCodecModeCombo();
    void fillSimpleLists();
    void showEncryption(int mode);
    void showUnbal();
    int bandInUse() const;
    void stopRefresh();
    void armRefresh();

    void refreshTick();
    void showRfRemote();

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
    // What the controls show, so the refresh touches only what changed.
    int m_shownBandBlock = -1, m_shownBand = -1, m_shownGroup = -1, m_shownChannel = -1, m_shownMode = -1;
    int m_shownCodec = -1, m_shownBal = -1, m_shownUnbal = -1, m_shownGround = -1, m_shownAf = -1;

    CDspOptComboBox* m_band = nullptr;
    QLabel* m_gpch = nullptr;
    QPushButton* m_select = nullptr;
    QLabel* m_frequency = nullptr;
    QPushButton* m_activeScan = nullptr;
    QPushButton* m_clearScan = nullptr;
    std::array<QCheckBox*, 3> m_encryption{};
    PaneCombo* m_codec = nullptr;
    PaneCombo* m_bal = nullptr;
    QLineEdit* m_unbal = nullptr;
    QSpinBox* m_unbalSpin = nullptr;
    PaneCombo* m_ground = nullptr;
    PaneCombo* m_af = nullptr;
    QRadioButton* m_remoteOn = nullptr;
    QRadioButton* m_remoteOff = nullptr;
    QPushButton* m_pairing = nullptr;
    int m_shownRemote = -1;

    bool m_force = false;
    // Focus memory over a spell of invalid transmitter settings.
    QWidget* m_rememberedFocus = nullptr;
    bool m_focusArmed = false;
    std::unique_ptr<ChInfoTransmitterColumn> m_tx;
    std::unique_ptr<ChInfoReceiverEdits> m_edits;

    friend class ChInfoTransmitterColumn;
    friend class ChInfoReceiverEdits;
    friend class ChInfoTransmitterEdits;
};
