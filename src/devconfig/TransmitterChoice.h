#pragma once
// What the operator chose for the linked transmitter's settings: after a
// change the record is checked against it, and before a resend the record
// is written from it again.
#include <QByteArray>

struct TransmitterSettingsBlock;

struct TransmitterChoice {
    // The settings verified after a change, in their resend order.
    enum Setting { TxName, TxPowerSave, TxRfPower, TxInput, TxAtt, TxLcf, TxPhantom, TxTime, TxSg, TxLock, TxCount };

    QByteArray name;
    int powerSave = 1, rfPower = 0, input = 1, att = 0, lcf = 0;
    int phantom = 0, sg = 0, lock = 0;

    // The record holds the choice (the time: it was reset).
    bool HeldBy(Setting setting, const TransmitterSettingsBlock& tx) const;
    void WriteTo(Setting setting, TransmitterSettingsBlock& tx) const;
};
