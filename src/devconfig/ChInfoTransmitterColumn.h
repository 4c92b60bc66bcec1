#pragma once
// The "Transmitter" column of a channel page: the linked transmitter's
// settings, reached through the receiver; every change is verified against
// the record and resent a few times when the transmitter missed it. Its
// controls live on the channel page, which owns them.
#include "devconfig/RfPowerExtraEntry.h"
#include "devconfig/TransmitterChoice.h"
#include "devconfig/TransmitterResend.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class CChInfoForm;
class ChInfoTransmitterEdits;
class PaneCombo;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QSpinBox;
class QWidget;

class ChInfoTransmitterColumn {
public:
    using TxSetting = TransmitterChoice::Setting;

    explicit ChInfoTransmitterColumn(CChInfoForm& form);
    ~ChInfoTransmitterColumn();
    ChInfoTransmitterEdits& edits() { return *m_edits; }

    void buildTransmitterColumn();
    // The type list from the folder's valid "*.ruv" files ("Unknown", with
    // its file created, when there is none).
    void FillTransmitterTypeList(const QString& folder);
    void FillRfPowerCombo();
    void FillInputLevelCombo();
    QString ShowTransmitterName() const;
    void ReloadTransmitterSection();
    void loadTransmitter();
    void refreshTransmitter(bool lost);
    void applyTransmitterEnableRules(bool gateClosed);
    bool transmitterValid() const;
    // The name, ATT and LCF edits' keys and focus changes; true when handled.
    bool transmitterKey(QObject* watched, QKeyEvent* e);
    bool transmitterFocus(QObject* watched, bool in);
    // One of the column's drop-down lists.
    bool isCombo(const QObject* w) const;

private:
    void transmitterEnables(bool gateClosed, QHash<QWidget*, bool>& on) const;
    bool linkUp() const;
    bool ready() const;
    int stateNibble() const;
    void fillPowerSave();
    void fillPhantom();
    void fillSwitches();
    void showAtt();
    void showLcf();
    void showTime();
    void showPowerState();
    void focusNextAfterLcf();

    CChInfoForm& m_form;
    std::unique_ptr<ChInfoTransmitterEdits> m_edits;
    PaneCombo* m_type = nullptr;
    QLineEdit* m_txName = nullptr;
    PaneCombo* m_powerSave = nullptr;
    PaneCombo* m_rfPower = nullptr;
    PaneCombo* m_input = nullptr;
    QLineEdit* m_att = nullptr;
    QSpinBox* m_attSpin = nullptr;
    QLineEdit* m_lcf = nullptr;
    QSpinBox* m_lcfSpin = nullptr;
    PaneCombo* m_phantom = nullptr;
    QLabel* m_time = nullptr;
    QPushButton* m_reset = nullptr;
    PaneCombo* m_sg = nullptr;
    PaneCombo* m_lock = nullptr;
    QLabel* m_powerState = nullptr;
    QString m_shownType;
    QString m_shownName;
    bool m_nameEdited = false;
    TransmitterChoice m_choice;
    int m_shownAtt = -1, m_shownLcf = -1;
    int m_attMin = 0, m_attMax = 0, m_attStep = 1;
    TransmitterResend m_resend;
    RfPowerExtraEntry m_extra;
    int m_savedRfSelection = -1;
    bool m_singleRfEntry = false;
    bool m_spinGuard = false;

    friend class ChInfoTransmitterEdits;
};
