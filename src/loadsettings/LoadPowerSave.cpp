/*
 * Brings a transmitter to a wanted power-save mode as a state machine that the engine re-enters
 * step by step. In state 1 the send step writes the mode to the record and sends the set, then
 * arms itself; in state 2 it sends a status read and arms the wait step after it. The wait step
 * ends the transaction, asks for another read or opens a new cycle. State and counters last
 * between calls, so one object serves one transaction at a time.
 */
#include "loadsettings/LoadPowerSave.h"

#include "devices/DeviceStepEngine.h"
#include "link/LinkResult.h"
#include "loadsettings/LoadAllSequence.h"
#include "loadsettings/LoadCommandTable.h"
#include "loadsettings/LoadDelays.h"
#include "loadsettings/LoadRun.h"
#include "loadsettings/LoadSettingsFrame.h"
#include "model/DeviceRecords.h"

#include <mutex>

LoadPowerSave::LoadPowerSave(LoadRun& load) : m_load(load) {}

std::uint8_t& LoadPowerSave::Byte(int channel)
{
    // With no channel record, reads and writes land on this one shared byte, which keeps the last
    // value written.
    static std::uint8_t none = 0;
    ChannelRecord* ch = channel == 2 ? m_load.Device().Ch2() : m_load.Device().Ch1();
    return ch ? ch->transmitterSettings.powerSave : none;
}

void LoadPowerSave::reset()
{
    m_state = 0;
    m_pollCount = 0;
    m_cycleCount = 0;
}

void LoadPowerSave::Restart()
{
    // The poll count can stay: the send step zeroes it when it starts from state 0.
    m_state = 0;
    m_cycleCount = 0;
}

namespace {
constexpr int kPowerSaveCycles = 4;
constexpr int kAwake = 1;
constexpr int kAsleep = 3;
} // namespace

int LoadPowerSave::Step(int step, int value, int channel)
{
    const LoadDelays& d = loadDelays();
    // Two slots per receiver: receiver 3 on CH2 gives 2 * 3 + 1 = 7.
    const int slot = 2 * m_load.At().Receiver() + (channel == 2 ? 1 : 0);
    using namespace loadtx;
    const bool sendStep = step == SleepCh1 || step == SleepCh2 || step == Wake || step == BackToSleep
                          || step == RestoreCh1 || step == RestoreCh2;
    if (sendStep) {
        if (m_state == 0) {
            const int mode = m_load.Frame().GetLoadMode();
            // Outside the single transmitter loads, only a transmitter noted as slept whose record
            // says awake goes back to sleep. Otherwise the position moves to the next channel and
            // 3 is returned with nothing armed.
            if (step == BackToSleep && mode != LOAD_SINGLE_TRANSMITTER && mode != LOAD_SINGLE_TRANSMITTER_VIA_BASE) {
                const auto lock = m_load.LockRecords();
                if (slot >= 0 && slot < 82 && m_load.Transmitters().Slept(std::size_t(slot))
                    && Byte(channel) == kAwake) {
                    Byte(channel) = kAsleep;
                } else {
                    m_load.At().TakeChannel(channel == 2 ? 0 : m_load.At().Channel() + 1);
                    reset();
                    return 3;
                }
            }
            if (step == RestoreCh1 || step == RestoreCh2) {
                const auto lock = m_load.LockRecords();
                m_load.Device().SetBackedUpPowerSave(step == RestoreCh1 ? 1 : 2, std::uint8_t(value));
                Byte(step == RestoreCh1 ? 1 : 2) = std::uint8_t(value);
            }
            m_state = 1;
            m_pollCount = 0;
            m_cycleCount = 0;
        }
        if (m_state == 1) {
            {
                const auto lock = m_load.LockRecords();
                // The request call carries no mode, so the record must hold it first. The lock
                // ends before the request is sent.
                Byte(channel) = std::uint8_t(value);
            }
            m_load.SendTableRequest(kLcPowerSaveSet, kDestReceiverAtIndex, true, channel);
            m_load.engine().Arm(step, d.powerSaveRead);
            m_pollCount = 0;
            m_state = 2;
            return 0;
        }
        m_load.SendTableRequest(kLcStatus, kDestReceiverAtIndex, true, 0);
        m_load.engine().Arm(step + 1, d.poll);
        return 0;
    }

    const int send = step - 1;
    if (m_load.engine().Poll() == DeviceStepEngine::Reply::Pending) {
        m_load.engine().Arm(step, d.poll);
        return 0;
    }
    const int result = m_load.engine().Result();
    const bool wake = value == kAwake;
    // A new cycle sends the set again; after the last one the transaction ends.
    const auto nextCycle = [&](std::uint32_t delay) {
        m_pollCount = 0;
        // Three cycles may be followed by another; the fourth ends with 5 for a wake and 2 for
        // other modes.
        if (++m_cycleCount >= kPowerSaveCycles) {
            reset();
            return wake ? 5 : 2;
        }
        m_state = 1;
        m_load.engine().Arm(send, delay);
        return 0;
    };
    if (result == kLinkDone) {
        if (wake) {
            if (Byte(channel) == kAwake) {
                reset();
                return 2;
            }
            // Counts 1 to 4 read again and the fifth opens a new cycle, so a wake gets five
            // answered reads per cycle.
            if (++m_pollCount <= 4) {
                m_state = 2;
                m_load.engine().Arm(send, d.powerSaveRead);
                return 0;
            }
            return nextCycle(d.poll);
        }
        // For other modes the reported byte is not compared: four reads fill each cycle.
        if (++m_pollCount < 4) {
            m_state = 2;
            m_load.engine().Arm(send, d.powerSaveRead);
            return 0;
        }
        return nextCycle(d.poll);
    }
    if (result == kLinkRefused) {
        if (++m_pollCount < 4) {
            m_state = 2;
            m_load.engine().Arm(send, wake ? d.powerSaveRead : d.fastPoll);
            return 0;
        }
        return nextCycle(wake ? d.poll : d.fastPoll);
    }
    // Any other result ends the transaction at once, whatever cycles remain.
    m_load.Findings().AppendFailure(m_load.TableDestination(kDestReceiverAtIndex), "TX_POWERSAVE_REQUEST");
    reset();
    return 1;
}

