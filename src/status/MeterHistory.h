#pragma once
#include <array>

// The last bar counts of the meter trend, oldest first, at most 11.
class MeterHistory {
public:
    static constexpr int kCapacity = 11;
    void clear() { m_size = 0; }
    void append(int bars);
    int size() const { return m_size; }
    int at(int i) const { return m_values[std::size_t(i)]; }
    bool operator==(const MeterHistory&) const = default;

private:
    std::array<int, kCapacity> m_values{};
    int m_size = 0;
};
