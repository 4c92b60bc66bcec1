/*
 * Keeps transmitter type records in one vector ordered by name, and default RF power tables in a
 * separate map keyed by file name. The vector's order is case-sensitive while its searches ignore
 * ASCII case, so they scan from the front instead of halving the range. Lookups hand out pointers
 * into the containers; adding a type can move the records, so a record pointer must not be kept
 * across AddTransmitterType.
 */
#include "model/TransmitterTypeList.h"

#include "platform/AnsiText.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kNameField = sizeof TransmitterTypeRecord::typeName;

int asciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// Compares two ANSI fields of `width` bytes ignoring the case of ASCII letters.
bool equalsIgnoringCase(const char* a, const char* b, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        if (asciiLower(ca) != asciiLower(cb))
            return false;
        // Both bytes are equal here, so a zero ends both names; what follows the terminator does
        // not count.
        if (ca == 0)
            return true;
    }
    return true;
}

} // namespace

void TransmitterTypeList::AddTransmitterType(const TransmitterTypeRecord& record)
{
    // Stopping at the first greater name puts a record behind earlier ones of the same name, so a
    // lookup still finds the one added first.
    auto it = std::find_if(m_types.begin(), m_types.end(), [&](const TransmitterTypeRecord& t) {
        return std::strncmp(t.typeName, record.typeName, sizeof t.typeName) > 0;
    });
    m_types.insert(it, record);
}

const TransmitterTypeRecord* TransmitterTypeList::FindTransmitterType(const char* typeName) const
{
    // A name of the field's width has no terminator: it is compared over the whole field.
    char name[kNameField] = {};
    std::memcpy(name, typeName, std::min(std::strlen(typeName), kNameField));
    for (const TransmitterTypeRecord& t : m_types)
        if (equalsIgnoringCase(t.typeName, name, kNameField))
            return &t;
    return nullptr;
}

const TransmitterTypeRecord* TransmitterTypeList::FindTransmitterType(const QString& typeName) const
{
    char name[kNameField] = {};
    // One byte less than the buffer is filled, which leaves the terminator that strlen needs in
    // the other overload.
    platform::stringToAnsiField(typeName, name, kNameField - 1);
    return FindTransmitterType(name);
}

const TransmitterTypeRecord* TransmitterTypeList::FindTransmitterTypeByFile(const QString& fileName) const
{
    char name[kNameField] = {};
    platform::stringToAnsiField(fileName, name, kNameField - 1);
    for (const TransmitterTypeRecord& t : m_types)
        if (equalsIgnoringCase(t.fileName, name, kNameField))
            return &t;
    return nullptr;
}

const TransmitterTypeRecord* TransmitterTypeList::GetTransmitterTypeAt(int position) const
{
    // The null past the end is what stops the counting loop in ResolveTransmitterType.
    if (position < 0 || position >= int(m_types.size()))
        return nullptr;
    return &m_types[std::size_t(position)];
}

void TransmitterTypeList::SetDefaultRfPowerTable(const std::string& fileName, const RfPowerTable& table)
{
    m_defaultRfPowerTables[fileName] = table;
}

const RfPowerTable* TransmitterTypeList::FindDefaultRfPowerTable(const std::string& fileName) const
{
    // File names must match exactly here, case included, unlike in FindTransmitterTypeByFile.
    auto it = m_defaultRfPowerTables.find(fileName);
    return it == m_defaultRfPowerTables.end() ? nullptr : &it->second;
}
