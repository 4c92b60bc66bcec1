#pragma once
// The protocol's view of the program for one socket window: the mode flags
// from the link environment, alert events and transmitter-type changes as
// messages to the windows that show them, everything else forwarded to the
// program's own services.
#include "link/LinkServices.h"

class CMMSocket;

class SocketServices final : public LinkServices {
public:
    explicit SocketServices(CMMSocket& socket) : m_socket(socket) {}

    LinkFlags flags() const override;
    SystemTime now() const override;
    void setDeviceLabel(std::uint32_t address, const char (&name)[16]) override;
    void setRemoteUnitLabel(std::uint32_t address, const char (&name)[16]) override;
    void channelConnection(std::int32_t channelId, bool present) override;
    void groupChannelChanged(std::uint32_t address, std::int32_t channelId) override;
    bool channelOnVisiblePage(std::int32_t channelId) const override;
    void transmitterTypeChangedToPropertyWindow(int channel) override;
    void transmitterTypeChangedToPropertyList(std::int32_t channelId, std::uint32_t address) override;
    bool isScanParameterVisible() const override;
    void deviceListChanged() override;
    void spectrumData(std::span<const std::uint8_t> packet, std::uint32_t address) override;
    void alertEvent(std::uint8_t kind, const AlertEvent& event) override;
    bool hasRegion(std::uint8_t destinationCode) const override;
    bool isKnownDestinationCode(std::uint8_t destinationCode) const override;
    bool receiverSocketExists(std::uint32_t address) const override;
    int checkDeviceCustomPlan(std::span<const std::uint8_t> payload, std::uint8_t destination) override;
    bool readTransmitterType(const TransmitterTypeRecord& type, TransmitterTypeBlock& out) override;
    std::span<PairingEntry> pairingEntries() override;
    ChannelScanResult* channelScanResult() override;

private:
    CMMSocket& m_socket;
};
