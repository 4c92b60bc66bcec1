#pragma once
// What the device procedures (search, add, connect, online sequence) report
// back to the command that ran them; the main frame keeps one.
#include <array>
#include <cstdint>
#include <vector>

// A receiver whose custom channel plan did not match.
struct CustomMismatchEntry {
    std::int32_t address = 0;       // network order
    std::int32_t notRegistered = 0; // 1: registered by the very procedure, removed afterwards
};

struct DeviceProcessReport {
    // 0 once a receiver reported a model outside the model table or a
    // destination code whose region the channel plan lacks.
    std::uint8_t m_receiversAvailable = 1;
    int m_customMismatchFound = 0;
    std::vector<CustomMismatchEntry> m_customMismatchList;
    // Per receiver position: the first entry of the first table is the running
    // custom-check mark; the procedures clear the matching entries of the others.
    std::array<std::array<int, 256>, 3> m_customCheckFlags{};

    // Before a switch to online, a search or an add.
    void Reset()
    {
        m_receiversAvailable = 1;
        m_customMismatchFound = 0;
        m_customMismatchList.clear();
        for (auto& table : m_customCheckFlags)
            table.fill(0);
    }
};
