#pragma once
// The transmitter column's edits: each change goes out (online) or becomes an
// offline notice, and is then verified against the record and resent a few
// times when the transmitter missed it.
#include "devconfig/ChInfoTransmitterColumn.h"

class CChInfoForm;

class ChInfoTransmitterEdits {
public:
    using TxSetting = ChInfoTransmitterColumn::TxSetting;

    ChInfoTransmitterEdits(ChInfoTransmitterColumn& column, CChInfoForm& form) : m_col(column), m_form(form) {}

    void SendTransmitterName();
    void markPending(TxSetting setting, bool resetBudget = true);
    void verifyPending();
    void onType(int index);
    void onPowerSave(int index);
    void onRfPower(int index);
    void onInputLevel(int index);
    void applyAtt(int value);
    void onAttEntered();
    void applyLcf(int value);
    void onLcfEntered();
    void onPhantom(int index);
    void onTimeReset();
    void onSwitch(int bit, int index);

private:
    // Online: the SET (only with the link byte set when `needsLink`) and the send time; offline the notice.
    void sendTransmitter(TxSetting setting, int changeCode = 0);
    bool recordHolds(TxSetting setting) const;
    void writeDesired(TxSetting setting);

    ChInfoTransmitterColumn& m_col;
    CChInfoForm& m_form;
};
