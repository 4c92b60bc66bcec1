#pragma once
// What the property window asks of a receiver channel pane. The window's
// tests hand it a recording page that keeps what it was told.
#include <QString>
#include <QStringList>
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

class ChannelPanePlaceholder final : public QWidget, public ChannelPane {
    Q_OBJECT
public:
    explicit ChannelPanePlaceholder(QWidget* parent) : QWidget(parent) {}
    QWidget* widget() override { return this; }
    void SetReceiver(std::uint32_t address) override { calls << QStringLiteral("SetReceiver %1").arg(address); }
    void SetChannelId(std::int32_t id) override { calls << QStringLiteral("SetChannelId %1").arg(id); }
    void SetInitialTransmitterName(const QString& name) override { calls << QStringLiteral("Name ") + name; }
    void Refresh() override { calls << QStringLiteral("Refresh"); }
    void SetLockState(int locked) override { calls << QStringLiteral("Lock %1").arg(locked); }
    void RebuildLists() override { calls << QStringLiteral("RebuildLists"); }
    void FillBandCombo(int destination, int block) override
    {
        calls << QStringLiteral("FillBandCombo %1 %2").arg(destination).arg(block);
    }
    void ShowGpChLabels(int destination) override { calls << QStringLiteral("ShowGpChLabels %1").arg(destination); }
    void ReloadTransmitterSection() override { calls << QStringLiteral("ReloadTransmitterSection"); }
    QStringList calls;
};
