#pragma once
// Which receiver the property window shows: the device it was opened for,
// or the first used slot of a base unit (none: the base unit's own pane
// alone); a portable receiver knows its base unit and slot. The slot
// buttons move it to another slot's receiver.
#include <QString>

#include <cstdint>

class CDataManager;

class PropertyWindowTarget {
public:
    void Set(const CDataManager& data, std::uint32_t address);
    void SetAddress(std::uint32_t address) { m_address = address; }
    void SetSlot(int slot) { m_slot = slot; }
    void SetChannelIds(std::int32_t ch1, std::int32_t ch2)
    {
        m_channelIds[0] = ch1;
        m_channelIds[1] = ch2;
    }

    std::uint32_t address() const { return m_address; }
    std::uint32_t baseUnit() const { return m_baseUnitAddress; }
    // A base unit without slot receivers.
    bool noReceiver() const { return m_noReceiver; }
    int slot() const { return m_slot; }
    std::int32_t channelId(int index) const { return m_channelIds[index]; }
    const std::int32_t (&channelIds() const)[2] { return m_channelIds; }
    // "<a.b.c.d>" of the receiver.
    QString Placeholder() const;
    // The receiver's name, its placeholder when it has none; empty for a base unit.
    QString NameText(const CDataManager& data) const;

private:
    std::uint32_t m_address = 0;
    std::uint32_t m_baseUnitAddress = 0;
    bool m_noReceiver = false;
    int m_slot = 0;
    std::int32_t m_channelIds[2] = {-1, -1};
};
