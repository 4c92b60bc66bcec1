#pragma once
// The transmitter types of the region's definition files, sorted by name
// (case-sensitively) and found ignoring case, with the default RF power
// tables read from the region-1 type files.
#include "model/DeviceRecords.h"

#include <QString>

#include <map>
#include <string>
#include <vector>

class TransmitterTypeList {
public:
    void AddTransmitterType(const TransmitterTypeRecord& record);
    const TransmitterTypeRecord* FindTransmitterType(const char* typeName) const;
    const TransmitterTypeRecord* FindTransmitterType(const QString& typeName) const;
    const TransmitterTypeRecord* FindTransmitterTypeByFile(const QString& fileName) const;
    const TransmitterTypeRecord* GetTransmitterTypeAt(int position) const;
    int TransmitterTypeCount() const { return int(m_types.size()); }

    void SetDefaultRfPowerTable(const std::string& fileName, const RfPowerTable& table);
    const RfPowerTable* FindDefaultRfPowerTable(const std::string& fileName) const;

private:
    std::vector<TransmitterTypeRecord> m_types;
    std::map<std::string, RfPowerTable> m_defaultRfPowerTables;
};
