/*
 * Turns counts of finished work into a bar position from 0 to 100 and passes it to the view.
 * Prepare has to run before a load's first count, because it sets the totals and picks the scheme,
 * which is how the bar is divided among the phases. Advance and ShowThenCount move the shared
 * m_count and hand it to Update, which places it inside the current phase's share of the bar.
 * m_count carries over from phase to phase until Restart or the next Prepare sets it to 0.
 */
#include "loadsettings/LoadProgress.h"

#include "loadsettings/LoadCheckTable.h"
#include "loadsettings/LoadRun.h"
#include "loadsettings/LoadRunView.h"
#include "model/AddressTables.h"

#include <algorithm>
#include <iterator>

void LoadProgress::Prepare(int mode, const LoadCheckTable& checks)
{
    // Has to come first, since the last two branches choose the scheme from these totals. A
    // selection without transmitters gets 0, one that mixes devices and transmitters gets 1, and
    // one of transmitters alone gets 2.
    countWork(mode == LOAD_SELECTED || mode == LOAD_SELECTED_SPARE, checks);
    if (mode == LOAD_ALL_RECEIVERS)
        m_scheme = 0;
    else if (mode == LOAD_ALL_WITH_TRANSMITTERS)
        m_scheme = 1;
    else if (m_transmitters == 0)
        m_scheme = 0;
    else
        m_scheme = (m_baseUnitsToSend || m_receiversToSend) ? 1 : 2;
    m_view.ShowProgress(0);
}

// The totals the bar counts against: everything, or what the selection chose.
void LoadProgress::countWork(bool selection, const LoadCheckTable& checks)
{
    m_count = 0;
    if (!selection) {
        m_baseUnitsToCompare = m_baseUnitsToSend = g_baseUnitCount;
        m_receiversToCompare = m_receiversToSend = g_receiverCount;
        m_transmitters = 2 * g_receiverCount;
        return;
    }
    m_baseUnitsToCompare = m_baseUnitsToSend = m_receiversToCompare = m_receiversToSend
        = m_transmitters = 0;
    for (int j = 0; j < g_baseUnitCount && j < LoadCheckTable::kBaseUnits; ++j) {
        const BaseUnitLoadChecks& b = checks.baseUnits[j];
        // A ticked slot makes its base unit part of the comparison even when the unit's own box is
        // clear. With only one slot transmitter ticked, the unit adds 1 to the compare total and 0
        // to the send total.
        bool any = b.baseUnit != 0;
        for (const ReceiverLoadChecks& s : b.slotChecks)
            any = any || s.receiver || s.ch1 || s.ch2;
        m_baseUnitsToSend += b.baseUnit != 0;
        m_baseUnitsToCompare += any;
    }
    for (int i = 0; i < g_receiverCount && i < LoadCheckTable::kReceivers; ++i) {
        const ReceiverLoadChecks& r = checks.byReceiverIndex[i];
        m_receiversToSend += r.receiver != 0;
        m_transmitters += (r.ch1 != 0) + (r.ch2 != 0);
        m_receiversToCompare += (r.receiver || r.ch1 || r.ch2) ? 1 : 0;
    }
}

void LoadProgress::Advance(int phase)
{
    // From a count of 0 this shows 1, while ShowThenCount shows 0; both leave 1 behind.
    Update(phase, ++m_count);
}

void LoadProgress::ShowThenCount(int phase)
{
    Update(phase, m_count++);
}

void LoadProgress::Update(int phase, int count)
{
    const float a = float(m_receiversToCompare + m_baseUnitsToCompare);
    const float b = float(m_receiversToSend + m_baseUnitsToSend);
    const float t = float(m_transmitters);
    const float n = float(count);
    // Position = base + span * count / total, or base + span at or past the total.
    const auto part = [&](int base, float span, float total, int full) {
        // Also catches a total of 0, so the division below never divides by zero. Example for a
        // share from 50 to 100: count 2 of 8 gives 50 + 50 * 2 / 8 = 62.5, shown as 62.
        if (n >= total)
            return full;
        return int(float(base) + span * n / total);
    };
    int pos = 0;
    switch (m_scheme) {
    case 0:
        switch (phase) {
        case 0: pos = part(0, 50.0f, a, 50); break;
        case 1: pos = part(50, 50.0f, b, 100); break;
        default: pos = 100; break;
        }
        break;
    case 1:
        switch (phase) {
        case 0: pos = part(0, 10.0f, a, 10); break;
        case 1: pos = part(10, 10.0f, b, 20); break;
        case 2: pos = part(20, 20.0f, t, 40); break;
        case 3: pos = part(40, 40.0f, t, 80); break;
        case 4: pos = part(80, 20.0f, t, 100); break;
        default: pos = 0; break;
        }
        break;
    // Scheme 1 without its second phase: the other 90 points are stretched to 100, so 10, 20, 40
    // and 20 become 11.1, 22.2, 44.4 and 22.2. Phase 1 just holds the bar at 11.
    case 2:
        switch (phase) {
        case 0: pos = part(0, 11.111111f, a, 11); break;
        case 1: pos = 11; break;
        case 2: pos = part(11, 22.222222f, t, 33); break;
        case 3: pos = part(33, 44.444444f, t, 77); break;
        case 4: pos = part(77, 22.222222f, t, 100); break;
        default: pos = 0; break;
        }
        break;
    default: pos = 0; break;
    }
    m_view.ShowProgress(std::min(pos, 100));
}

void LoadProgress::SetPosition(int position)
{
    m_view.ShowProgress(std::clamp(position, 0, 100));
}
