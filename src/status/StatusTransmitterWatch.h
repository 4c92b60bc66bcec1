#pragma once
// What the status viewer watches once monitoring (re)starts: first until
// every receiver reports its band (a disconnected one is put on its region's
// default band), then the transmitters' pairing, asking a receiver for the
// information of a newly linked transmitter, one request at a time. It runs
// on the viewer's timers.
#include <array>
#include <cstdint>
#include <map>
#include <memory>

class CSetRuvInfo;
class CStatusViewForm;
struct StatusContext;

class StatusTransmitterWatch {
public:
    static constexpr int kTimerBandCheck = 500;
    static constexpr int kTimerTransmitterCheck = 600;
    static constexpr int kTimerTransmitterWait = 700;
    static constexpr int kBandCheckMs = 100;
    static constexpr int kTransmitterCheckMs = 1000;
    static constexpr int kTransmitterWaitMs = 100;

    StatusTransmitterWatch(CStatusViewForm& viewer, const StatusContext& context);
    ~StatusTransmitterWatch();

    // Monitoring (re)started: the band check runs until the bands are known.
    void start();
    // Runs the watch's timers; false for a timer that is not the watch's.
    bool onTimer(int id);
    // A running request is dropped.
    void cancel();

    // The pairing states cached for a receiver's CH1 and CH2.
    std::array<std::uint8_t, 2> cachedPairing(std::uint32_t address) const;
    const CSetRuvInfo* transmitterRequest() const { return m_ruvInfo.get(); }

private:
    void checkBands();
    void checkTransmitters();

    CStatusViewForm& m_viewer;
    const StatusContext& m_context;
    std::map<std::uint32_t, std::array<std::uint8_t, 2>> m_pairing;
    std::unique_ptr<CSetRuvInfo> m_ruvInfo;
};
