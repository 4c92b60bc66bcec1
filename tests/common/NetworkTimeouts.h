#pragma once
// Network time-outs of tests against the emulator.

namespace testnet {

// A time-out that a reply delayed by a loaded machine does not reach, for
// tests that are not about time-outs: a late reply there is a retry or a lost
// device, and a request list or a count that grew by it.
inline constexpr int kUnreachedTimeoutMs = 3000;

// For a test that waits for a device that never answers, once that device is
// the only one a request can wait for: no late reply can meet it.
inline constexpr int kSilentDeviceTimeoutMs = 200;

} // namespace testnet
