/*
 * Supplies the heading row of a comma-separated list as compile-time constants. Separators and the
 * line end are part of the strings, so putting the entries out in order with nothing between them
 * gives the finished row. The check at the end runs while compiling, so a list that would not form
 * one line stops the build.
 */
#pragma once
// The column headings of the settings list ("SettingList.csv"), in column
// order. Each carries its own trailing comma; the last ends the line.
#include <array>
#include <string_view>

inline constexpr int kSettingListColumnCount = 61;

// The fixed size refuses a 62nd entry but not a missing one, which would leave an empty view at
// the end.
inline constexpr std::array<std::string_view, kSettingListColumnCount> kSettingListHeadings = {
    "IP Address,",
    "ZQ IP Address,",
    "Base Unit Type,",
    "ZQ Name,",
    "ZQ ANT ATT-a,",
    "ZQ ANT ATT-b,",
    "ZQ ANT DC Output,",
    "Analog OUT Level,",
    "AES/EBU LVL @MIC,",
    "ZQ Sync Source,",
    "Phones Output,",
    "ZQ Alert Function RF low,",
    "ZQ Alert Function RF over,",
    "ZQ Alert Function QL low,",
    "ZQ Alert Function AF peak,",
    "ZQ Alert Function Transmitter battery low,",
    "ZQ Alert Function Encryption unmatch,",
    "ZQ Alert Function External word sync unlock,",
    "ZQ Alert Function Codec mode unmatch,",
    "ZQ QL Alert SENS,",
    "Receiver Type,",
    "Receiver Model,",
    "Receiver Name,",
    "Band Block,",
    "Band(Utility),",
    "ANT ATT-a,",
    "ANT ATT-b,",
    "ANT DC Output,",
    "Sync Source,",
    "Delay Adjust,",
    "Alert Function RF low,",
    "Alert Function RF over,",
    "Alert Function QL low,",
    "Alert Function AF peak,",
    "Alert Function Transmitter battery low,",
    "Alert Function Encryption unmatch,",
    "Alert Function External word sync unlock,",
    "Alert Function Codec mode unmatch,",
    "QL Alert SENS,",
    "Band(Receiver),",
    "GP/CH,",
    "Frequency,",
    "Encryption,",
    "Codec mode,",
    "BAL Out Level,",
    "UNBAL Out ATT,",
    "Ground Lift,",
    "AF Output,",
    "Transmitter Type,",
    "Transmitter Name,",
    "Power Save,",
    "RF Power,",
    "Input Level,",
    "ATT,",
    "LCF,",
    "+48V,",
    "Time,",
    "Internal SG,",
    "Power SW Lock,",
    "Power SW State,",
    "RF Remote\r\n",
};

// Dropping the comma between two literals joins them and shifts the rest up: the entry ending in
// \r\n then fails the comma test.
constexpr bool settingListHeadingsAreOneLine()
{
    for (int i = 0; i + 1 < kSettingListColumnCount; ++i)
        if (!kSettingListHeadings[std::size_t(i)].ends_with(','))
            return false;
    return kSettingListHeadings.back().ends_with("\r\n");
}
static_assert(settingListHeadingsAreOneLine());
