#pragma once
// The "Transmitter" column of a channel page: the linked transmitter's
// settings, reached through the receiver; every change is verified against
// the record and resent a few times when the transmitter missed it. Its
// controls live on the channel page, which owns them.
#include <QByteArray>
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
    // Transmitter settings verified after a change, in their resend order.
    enum TxSetting { TxName, TxPowerSave, TxRfPower, TxInput, TxAtt, TxLcf, TxPhantom, TxTime, TxSg, TxLock, TxCount };
    static constexpr int kResendBudget = 4;
    static constexpr std::int64_t kResendHoldOffMs = 1500;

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
    // The transmitter's ATT or LCF text, checked the same way as UNBAL Out ATT.
    bool ValidateTransmitterEntry(const QString& text, bool lcf);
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
    // What the operator chose; the verify pass compares the record with it.
    QByteArray m_desiredName;
    int m_desiredPowerSave = 1, m_desiredRfPower = 0, m_desiredInput = 1, m_desiredAtt = 0, m_desiredLcf = 0;
    int m_desiredPhantom = 0, m_desiredSg = 0, m_desiredLock = 0;
    int m_shownAtt = -1, m_shownLcf = -1;
    int m_attMin = 0, m_attMax = 0, m_attStep = 1;
    std::array<bool, TxCount> m_pending{};
    int m_resends = 0;
    std::int64_t m_lastSend = 0;
    std::int64_t m_holdOff = 0;
    // The RF power the list has no entry for, shown as an extra last entry.
    bool m_extraPresent = false;
    QString m_extraText;
    int m_extraAt = -1;
    int m_savedRfSelection = -1;
    bool m_singleRfEntry = false;
    bool m_spinGuard = false;

    friend class ChInfoTransmitterEdits;
};
