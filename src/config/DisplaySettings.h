#pragma once
// The panes' display options as bit sets (a set bit shows the item), kept in
// one packed 8-byte record that the panes copy by value. The two 16-bit values
// sit unaligned and little-endian; they are kept as bytes behind accessors so
// that no code ever binds a misaligned reference to them.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct DisplaySettings {
    std::uint8_t deviceList = 2;                   // DisplaySetting_DeviceListSetting
    std::uint8_t propertyList = 1;                 // DisplaySetting_PropertyListSetting
    std::uint8_t propertyWindow = 0;               // DisplaySetting_PropertyWindowSetting
    std::uint8_t statusViewerBytes[2] = {5, 0};    // DisplaySetting_StatusViewerSetting
    std::uint8_t zuRadavOrevize = 2;               // DisplaySetting_ZURadavOrevizeSetting
    std::uint8_t simpleStatusViewerBytes[2] = {377 & 0xFF, 377 >> 8}; // DisplaySetting_SimpleStatusViewerSetting

    std::uint16_t statusViewer() const { return get(statusViewerBytes); }
    void setStatusViewer(std::uint16_t v) { set(statusViewerBytes, v); }
    std::uint16_t simpleStatusViewer() const { return get(simpleStatusViewerBytes); }
    void setSimpleStatusViewer(std::uint16_t v) { set(simpleStatusViewerBytes, v); }

private:
    static std::uint16_t get(const std::uint8_t (&b)[2]) { return std::uint16_t(b[0] | (b[1] << 8)); }
    static void set(std::uint8_t (&b)[2], std::uint16_t v)
    {
        b[0] = std::uint8_t(v & 0xFF);
        b[1] = std::uint8_t(v >> 8);
    }
};
#pragma pack(pop)

static_assert(sizeof(DisplaySettings) == 8);
static_assert(offsetof(DisplaySettings, statusViewerBytes) == 3);
static_assert(offsetof(DisplaySettings, zuRadavOrevize) == 5);
static_assert(offsetof(DisplaySettings, simpleStatusViewerBytes) == 6);
