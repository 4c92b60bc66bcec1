#pragma once
// The "Receiver" column of a channel page: its controls, what they show of
// the records, which of them are enabled, and their keys. The refresh
// touches only what changed since the controls were last filled.
#include <QObject>

#include <array>

class CChInfoForm;
class CDspOptComboBox;
class ChInfoReceiverEdits;
class PaneCombo;
class QCheckBox;
class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;
struct ChannelRecord;
struct ChannelStatusBlock;
struct ReceiverRecord;

class ChInfoReceiverColumn {
public:
    // The controls are made on the page; their changes go to `edits`.
    ChInfoReceiverColumn(CChInfoForm& form, ChInfoReceiverEdits& edits);

    void FillBandCombo(int destinationCode, int bandBlock);
    void ShowGpChLabels(int destinationCode);
    void FillCodecModeCombo();
    void FillSimpleLists();
    void ShowEncryption(int mode);
    void ShowUnbal();
    void ShowRfRemote();
    int shownRemote() const { return m_shownRemote; }
    // Every control again from the records.
    void Load(const ReceiverRecord& rx, const ChannelRecord& ch);
    // The controls whose value in the records changed.
    void Refresh(const ReceiverRecord& receiver, const ChannelStatusBlock& cs);
    // True when the portable receiver's slot holds no channel (the gate is closed).
    bool ApplyEnableRules(const ReceiverRecord& receiver, int locked);
    // The page's event filter: wheel, focus and keys of the controls.
    bool FilterEvent(QObject* watched, QEvent* event);

private:
    CChInfoForm& m_form;
    ChInfoReceiverEdits& m_edits;

    // What the controls show, so the refresh touches only what changed.
    int m_shownBandBlock = -1, m_shownBand = -1, m_shownGroup = -1, m_shownChannel = -1, m_shownMode = -1;
    int m_shownCodec = -1, m_shownBal = -1, m_shownUnbal = -1, m_shownGround = -1, m_shownAf = -1;
    int m_shownRemote = -1;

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

    friend class ChInfoReceiverEdits;
    friend class ChInfoTransmitterColumn;
};
