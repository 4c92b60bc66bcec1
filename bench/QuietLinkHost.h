/*
 * Gives link code a host that does nothing: notifications have empty bodies and queries return
 * fixed answers, so calls into the host add next to nothing to a measured time. It keeps no state,
 * so a benchmark that needs some, such as an online flag, adds it in a derived class.
 */
#pragma once
// The link host of the benchmarks: a program with no panes to tell, every
// region and destination known, no transmitter-type files. A benchmark
// overrides what it counts or needs.
#include "link/LinkHost.h"

class QuietLinkHost : public LinkHost {
public:
    // Default flags; a benchmark that goes online must override this.
    LinkFlags flags() const override { return {}; }
    void deviceConnection(std::uint8_t, std::uint32_t, bool) override {}
    void channelConnection(std::int32_t, bool) override {}
    void setDeviceLabel(std::uint32_t, const char (&)[16]) override {}
    void setRemoteUnitLabel(std::uint32_t, const char (&)[16]) override {}
    bool isDisconnected(std::uint8_t, std::uint32_t) const override { return false; }
    void groupChannelChanged(std::uint32_t, std::int32_t, platform::Handle) override {}
    bool channelOnVisiblePage(std::int32_t) const override { return false; }
    void baseUnitStatusChanged(std::uint32_t) override {}
    void transmitterTypeChangedToPropertyWindow(platform::Handle, int) override {}
    void transmitterTypeChangedToPropertyList(std::int32_t, std::uint32_t) override {}
    bool isScanParameterVisible() const override { return false; }
    void deviceListChanged() override {}
    void spectrumData(std::span<const std::uint8_t>, std::uint32_t) override {}
    void alertEvent(std::uint8_t, const AlertEvent&) override {}
    bool hasRegion(std::uint8_t) const override { return true; }
    bool isKnownDestinationCode(std::uint8_t) const override { return true; }
    int checkDeviceCustomPlan(std::span<const std::uint8_t>, std::uint8_t) override { return 1; }
    // Reports failure and leaves the output block untouched.
    bool readTransmitterType(const TransmitterTypeRecord&, TransmitterTypeBlock&) override { return false; }
    // Null here, as is the scan result below, so code run against this host must cope with having
    // neither.
    DeviceDefinitions* definitions() override { return nullptr; }
    std::span<PairingEntry> pairingEntries() override { return {}; }
    ScanResult* channelScanResult() override { return nullptr; }
};
