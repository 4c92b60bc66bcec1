#pragma once
// The program as the device link sees it: the shell's modes, the panes that
// hear about devices, and the answers that need the channel plan, the
// custom-plan databases and the transmitter-type files. The frame makes it
// and hands it to its socket manager.
#include "link/LinkHost.h"

#include <functional>

class CDataManager;
class CMainFrame;
class DeviceDefinitions;

class ProgramLinkHost final : public LinkHost {
public:
    // `pane` gives the frame's pane window of an id (0 while it is not shown).
    ProgramLinkHost(CDataManager& data, std::function<platform::Handle(int paneId)> pane);
    // The definition files, once the frame has loaded them; null before.
    void setDefinitions(DeviceDefinitions* definitions) { m_definitions = definitions; }
    // The frame that answers a device's link state; none: every device connected.
    void setFrame(CMainFrame* frame) { m_frame = frame; }
    // Where scan data go while the channel plan adviser is open (none: nowhere).
    using SpectrumSink = std::function<void(std::span<const std::uint8_t>, std::uint32_t)>;
    void setSpectrumSink(SpectrumSink sink) { m_spectrumSink = std::move(sink); }
    void spectrumData(std::span<const std::uint8_t> packet, std::uint32_t address) override;

    LinkFlags flags() const override;
    void deviceConnection(std::uint8_t kind, std::uint32_t address, bool lost) override;
    void channelConnection(std::int32_t channelId, bool present) override;
    void setDeviceLabel(std::uint32_t address, const char (&name)[16]) override;
    void setRemoteUnitLabel(std::uint32_t address, const char (&name)[16]) override;
    void groupChannelChanged(std::uint32_t address, std::int32_t channelId, platform::Handle propertyWindow) override;
    bool channelOnVisiblePage(std::int32_t channelId) const override;
    void baseUnitStatusChanged(std::uint32_t address) override;
    void transmitterTypeChangedToPropertyWindow(platform::Handle window, int channel) override;
    void transmitterTypeChangedToPropertyList(std::int32_t channel, std::uint32_t address) override;
    bool isDisconnected(std::uint8_t kind, std::uint32_t address) const override;
    bool isScanParameterVisible() const override;
    void deviceListChanged() override;
    void alertEvent(std::uint8_t kind, const AlertEvent& event) override;
    bool hasRegion(std::uint8_t destinationCode) const override;
    bool isKnownDestinationCode(std::uint8_t destinationCode) const override;
    int checkDeviceCustomPlan(std::span<const std::uint8_t> payload, std::uint8_t destination) override;
    bool readTransmitterType(const TransmitterTypeRecord& type, TransmitterTypeBlock& out) override;
    DeviceDefinitions* definitions() override { return m_definitions; }
    std::span<PairingEntry> pairingEntries() override;
    ScanResult* channelScanResult() override;

private:
    CDataManager& m_data;
    std::function<platform::Handle(int paneId)> m_pane;
    DeviceDefinitions* m_definitions = nullptr;
    CMainFrame* m_frame = nullptr;
    SpectrumSink m_spectrumSink;
};
