#pragma once
// What the add and reconnect checks do once their device is checked: the
// receivers' region, firmware and availability are judged, a device whose
// link came back is logged, and the reconnect closes with its dialogs.
#include <QString>

#include <cstdint>

class DeviceCheckQueue;
class DeviceFrame;

class DeviceCheckEnding {
public:
    static const QString kEnabledText;

    explicit DeviceCheckEnding(DeviceFrame& frame) : m_frame(frame) {}

    // The add check's verdict on the receiver: the text to show, empty when it passed.
    QString AddCheckVerdict(std::uint32_t receiver) const;
    // False when a receiver's region, firmware or availability made the
    // reconnect give up: the operator was told and the program went offline.
    bool EvaluateReconnect(const DeviceCheckQueue& queue, bool failed) const;
    // The recorder is told, and a receiver's custom-setting mismatch, changed
    // base units or conflicting addresses are shown.
    void FinishReconnect(std::uint32_t address, bool failed) const;
    void LogEnabled(const char* name16, std::uint32_t address) const;

private:
    DeviceFrame& m_frame;
};
