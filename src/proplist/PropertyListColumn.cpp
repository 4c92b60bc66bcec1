/*
 * Holds the property list's column table and the change of seven captions for region 1. The table
 * is writable and shared by the program, so ApplyRegionCaptions has to run before a user of the
 * table copies a caption elsewhere.
 */
#include "proplist/PropertyListColumn.h"

// A row's position must equal its index, since the table is subscripted directly with the col::
// values. The end row carries -1 and a null caption, so a walk over the table can stop there.
std::array<PropertyListColumn, kPropertyListColumnCount + 1> g_propertyListColumns{{
    {0, "", 27},
    {1, "IP Address", 95},
    {2, "ZQ IP Address", 95},
    {3, "Base Unit Type", 100},
    {4, "ZQ Name", 130},
    {5, "ZQ ANT ATT-a", 70},
    {6, "ZQ ANT ATT-b", 70},
    {7, "ZQ ANT DC Output", 97},
    {8, "Analog OUT Level", 66},
    {9, "AES/EBU LVL @MIC", 110},
    {10, "ZQ Sync Source", 93},
    {11, "Phones Output", 90},
    {12, "ZQ Alert function", 93},
    {13, "ZQ QL Alert SENS", 93},
    {14, "Receiver Type", 100},
    {15, "Receiver Model", 100},
    {16, "Receiver Name", 130},
    {17, "Band Block", 80},
    {18, "Band(Utility)", 56},
    {19, "ANT ATT-a", 70},
    {20, "ANT ATT-b", 70},
    {21, "ANT DC Output", 97},
    {22, "Sync Source", 93},
    {23, "Delay Adjust", 85},
    {24, "Alert function", 93},
    {25, "QL Alert SENS", 93},
    {26, "Band(Receiver)", 56},
    {27, "GP/CH", 66},
    {28, "Frequency", 80},
    {29, "Encryption", 88},
    {30, "Codec mode", 70},
    {31, "BAL Out Level", 66},
    {32, "UNBAL Out ATT", 70},
    {33, "Ground Lift", 66},
    {34, "AF Output", 66},
    {35, "Transmitter Type", 110},
    {36, "Transmitter Name", 100},
    {37, "Power Save", 92},
    {38, "RF Power", 77},
    {39, "Input Level", 80},
    {40, "ATT", 70},
    {41, "LCF", 70},
    {42, "+48V", 92},
    {43, "Time", 66},
    {44, "Internal SG", 70},
    {45, "Power SW Lock", 70},
    {46, "Power SW State", 70},
    {47, "RF Remote", 83},
    {-1, nullptr, 0},
}};

// Only the caption pointers change; indexes and widths stay. The new texts are string literals,
// which live as long as the program, so the table can keep pointing at them.
void ApplyRegionCaptions()
{
    static constexpr std::pair<int, const char*> kRegionOne[] = {
        {1, "Rx IP Address"},  {19, "Rx ANT ATT-a"},      {20, "Rx ANT ATT-b"},     {21, "Rx ANT DC Output"},
        {22, "Rx Sync Source"}, {24, "Rx Alert function"}, {25, "Rx QL Alert SENS"},
    };
    for (const auto& [column, caption] : kRegionOne)
        g_propertyListColumns[std::size_t(column)].caption = caption;
}
