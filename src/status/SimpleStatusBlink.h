#pragma once
// The simple status viewer's two blink phases, moved on by its one timer:
// the battery alarm turns every half second, the SLEEP label every second.
class SimpleStatusBlink {
public:
    explicit SimpleStatusBlink(int tickMs) : m_tickMs(tickMs) {}

    void advance()
    {
        ++m_ticks;
        if (m_ticks % (500 / m_tickMs) == 0)
            m_battery = !m_battery;
        if (m_ticks % (1000 / m_tickMs) == 0)
            m_sleep = !m_sleep;
    }
    // Both phases back at rest; the count goes on.
    void rest() { m_battery = m_sleep = false; }
    bool battery() const { return m_battery; }
    bool sleep() const { return m_sleep; }

private:
    int m_tickMs;
    int m_ticks = 0;
    bool m_battery = false;
    bool m_sleep = false;
};
