#pragma once
// What the device model reads from the rest of the program: the region, the
// mode flags and the link state of a receiver. The shell installs its own
// readers at start; the defaults (region 1, offline, every receiver
// disconnected) let the model run on its own in tests.
#include <cstdint>
#include <functional>

struct ModelEnvironment {
    std::function<int()> location = [] { return 1; };
    std::function<bool()> online = [] { return false; };
    std::function<bool()> loadingSettings = [] { return false; };
    // TRUE when offline, without a socket window, or with the link lost.
    std::function<bool(std::uint32_t address)> isReceiverDisconnected = [](std::uint32_t) { return true; };
    // The socket window's copy of the receiver's custom-setting check result.
    std::function<bool(std::uint32_t address)> customSettingState = [](std::uint32_t) { return false; };

    // Neither online nor loading settings: the records are edited only.
    bool offlineEditing() const { return !online() && !loadingSettings(); }
};

ModelEnvironment& modelEnvironment();
