/*
 * Stands in for the rest of the program behind the link. Calls that report something are appended
 * to public vectors or counted, in the order they arrive, and calls that ask something are
 * answered from public fields or optional callbacks the test fills in. An unset callback falls
 * back to a fixed answer, so a test sets up only what it cares about. Nothing here clears the
 * records; a test that wants a fresh count empties them itself.
 */
#pragma once
// The link host of the tests: mode flags set by the test, and a record of
// every call the link makes to the rest of the program.
#include "link/LinkHost.h"

#include <arpa/inet.h>
#include <cstring>
#include <algorithm>

#include <functional>
#include <map>
#include <string>
#include <vector>

// Network-order address of a.b.c.d.
inline std::uint32_t netAddress(int a, int b, int c, int d)
{
    // Each part is widened before the shift, since 128 or more shifted by 24 would not fit a
    // signed int. Parts must be 0 to 255 or they run into their neighbours: 127, 0, 0, 2 gives
    // 0x7F000002 before htonl.
    return htonl((std::uint32_t(a) << 24) | (std::uint32_t(b) << 16) | (std::uint32_t(c) << 8) | std::uint32_t(d));
}

class FakeLinkHost : public LinkHost {
public:
    LinkFlags linkFlags;
    LinkFlags flags() const override { return linkFlags; }
    // A fixed day, so that results built from the time do not change with the day of the run.
    SystemTime now() const override { SystemTime t; t.year = 2026; t.month = 12; t.day = 12; return t; }

    struct Connection {
        std::uint8_t kind;
        std::uint32_t address;
        bool lost;
    };
    std::vector<Connection> connections;
    void deviceConnection(std::uint8_t kind, std::uint32_t a, bool lost) override { connections.push_back({kind, a, lost}); }
    // The announcements of one kind in order: true lost, false back.
    std::vector<bool> connectionsOf(std::uint8_t kind) const
    {
        // Keeps the order and any repeats, so a test can compare the whole sequence and notice a
        // loss announced twice.
        std::vector<bool> out;
        for (const Connection& c : connections)
            if (c.kind == kind)
                out.push_back(c.lost);
        return out;
    }

    std::vector<std::pair<std::uint32_t, std::string>> labels, remoteLabels;
    // A name may fill all 16 bytes with no terminator, so the length is bounded by strnlen; a
    // shorter one ends at its first zero.
    void setDeviceLabel(std::uint32_t a, const char (&n)[16]) override { labels.emplace_back(a, std::string(n, strnlen(n, 16))); }
    void setRemoteUnitLabel(std::uint32_t a, const char (&n)[16]) override { remoteLabels.emplace_back(a, std::string(n, strnlen(n, 16))); }

    std::vector<std::pair<std::int32_t, bool>> presence;
    void channelConnection(std::int32_t id, bool present) override { presence.emplace_back(id, present); }

    std::function<bool(std::uint8_t kind, std::uint32_t address)> disconnected;
    // With no callback set, no device counts as disconnected.
    bool isDisconnected(std::uint8_t kind, std::uint32_t a) const override { return disconnected && disconnected(kind, a); }

    std::vector<std::pair<std::uint32_t, std::int32_t>> gpch;
    void groupChannelChanged(std::uint32_t a, std::int32_t id, platform::Handle) override { gpch.emplace_back(a, id); }

    std::vector<std::int32_t> visibleChannels;
    bool channelOnVisiblePage(std::int32_t id) const override
    {
        // Channels count as off the page until the test lists them.
        return std::find(visibleChannels.begin(), visibleChannels.end(), id) != visibleChannels.end();
    }
    std::vector<std::uint32_t> baseUnitStatus;
    void baseUnitStatusChanged(std::uint32_t a) override { baseUnitStatus.push_back(a); }
    std::vector<int> typeChangedWindow;
    void transmitterTypeChangedToPropertyWindow(platform::Handle, int channel) override { typeChangedWindow.push_back(channel); }
    std::vector<std::pair<std::int32_t, std::uint32_t>> typeChangedList;
    void transmitterTypeChangedToPropertyList(std::int32_t channel, std::uint32_t a) override { typeChangedList.emplace_back(channel, a); }

    bool scanParameterVisible = false;
    int deviceListChanges = 0;
    bool isScanParameterVisible() const override { return scanParameterVisible; }
    void deviceListChanged() override { ++deviceListChanges; }
    std::vector<std::vector<std::uint8_t>> spectrum;
    // Also handed on, as the frame hands them to an open adviser.
    std::function<void(std::span<const std::uint8_t>, std::uint32_t)> spectrumSink;
    void spectrumData(std::span<const std::uint8_t> packet, std::uint32_t address) override
    {
        // The span only views the caller's buffer, so the bytes are copied to outlive the call.
        // The sink below gets the original view and must copy what it wants to keep.
        spectrum.emplace_back(packet.begin(), packet.end());
        if (spectrumSink)
            spectrumSink(packet, address);
    }

    std::vector<std::pair<std::uint8_t, AlertEvent>> events;
    void alertEvent(std::uint8_t kind, const AlertEvent& e) override { events.emplace_back(kind, e); }
    std::vector<int> eventCodes() const
    {
        std::vector<int> out;
        for (const auto& e : events)
            out.push_back(int(e.second.eventCode));
        return out;
    }

    std::function<bool(std::uint8_t)> inRegion; // unset: every code is in the region
    // The test for an unset callback comes first because calling an empty std::function throws.
    bool hasRegion(std::uint8_t code) const override { return !inRegion || inRegion(code); }
    std::function<bool(std::uint8_t)> knownDestination; // unset: every code is known
    bool isKnownDestinationCode(std::uint8_t code) const override { return !knownDestination || knownDestination(code); }

    std::function<int(std::span<const std::uint8_t>, std::uint8_t)> customPlanCheck;
    int checkDeviceCustomPlan(std::span<const std::uint8_t> p, std::uint8_t d) override { return customPlanCheck ? customPlanCheck(p, d) : 1; }

    // Type blocks by the list's file name; the program's own host reads the
    // files (tests/app).
    std::map<std::string, TransmitterTypeBlock> typeFiles;
    std::vector<std::string> typeFilesRead;
    bool readTransmitterType(const TransmitterTypeRecord& type, TransmitterTypeBlock& out) override
    {
        // Noted before the lookup, so a read that fails shows up here as well. On failure `out` is
        // left untouched.
        typeFilesRead.emplace_back(type.fileName);
        auto it = typeFiles.find(type.fileName);
        if (it == typeFiles.end())
            return false;
        out = it->second;
        return true;
    }
    // Not owned: the test keeps the object alive while the link may use it. Null until set.
    DeviceDefinitions* typeDefinitions = nullptr;
    DeviceDefinitions* definitions() override { return typeDefinitions; }

    std::vector<PairingEntry> pairing;
    // Set: the program's own table and buffer are used instead (dialog tests).
    std::function<std::span<PairingEntry>()> pairingTable;
    ScanResult* scanTarget = nullptr;
    // The link gets a view of the table itself, so its writes show up in `pairing`. Resizing that
    // vector while a span is still held would leave the span dangling.
    std::span<PairingEntry> pairingEntries() override { return pairingTable ? pairingTable() : std::span(pairing); }
    ScanResult scanResult;
    // The link writes to the test's own buffer if scanTarget is set, and otherwise to the member,
    // which lives as long as this host.
    ScanResult* channelScanResult() override { return scanTarget ? scanTarget : &scanResult; }
};
