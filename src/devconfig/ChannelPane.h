#pragma once
// What the property window asks of a receiver channel pane. The window's
// tests hand it a recording page that keeps what it was told.
#include <QString>
#include <QWidget>

#include <cstdint>

class ChannelPane {
public:
    virtual ~ChannelPane() = default;
    virtual QWidget* widget() = 0;
    virtual void SetReceiver(std::uint32_t address) = 0;
    virtual void SetChannelId(std::int32_t id) = 0;
    virtual void SetInitialTransmitterName(const QString& name) = 0;
    virtual void Refresh() = 0;
    virtual void SetLockState(int locked) = 0;
    // Band, UNBAL Out ATT and ground-lift lists again from the records.
    virtual void RebuildLists() = 0;
    virtual void FillBandCombo(int destinationCode, int bandBlock) = 0;
    virtual void ShowGpChLabels(int destinationCode) = 0;
    virtual void ReloadTransmitterSection() = 0;
};
