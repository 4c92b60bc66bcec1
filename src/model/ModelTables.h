#pragma once
// The receiver and base-unit model tables (the definition files mark rows
// available), model names and codes, and the default RF power word.
#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"

#include <QString>

struct ModelTableEntry {
    std::uint8_t available = 0;      // 1 once the model's definition file was found
    std::uint8_t receiverType = 0;   // the channel plan's RECEIVER_TYPE index
    QString modelName;
    std::uint8_t modelCode = 0;
    std::uint8_t portable = 0;
};

constexpr int kReceiverModelCount = 4;
extern ModelTableEntry g_receiverModels[kReceiverModelCount]; // DEZ-M07C, DEZ-M08C, DEZ-M08CK, DEZ-H07CK
extern ModelTableEntry g_baseUnitModels[1];                    // ZQ-51
// Back to the initial rows (nothing available).
void ResetModelTables();

// Name of an available model of code 1, 3, 4, 6 or 5; empty otherwise.
QString GetModelName(int modelCode);
// Receiver type of the first receiver row with the code (availability not tested); 255 when none.
int GetReceiverTypeOfModel(int modelCode);
// Code of the first receiver row whose name equals the name exactly; 0 when none.
int ReceiverModelCode(const QString& modelName);
// Transmitter model code of a name ("RUV-F07" 1 ... "RUV-J07K" 10); 0 for any other.
int TransmitterModelCode(const QString& modelName);

// The region's RF power word for the channel, keeping bits 10-11; other regions unchanged.
void SetDefaultRfPower(ChannelRecord& channel, int location);
