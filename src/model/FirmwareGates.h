#pragma once
// Whether a device's firmware has a feature, from its model code and the
// version text it reported (and, for some, the program's mode); and the
// fixed-width text-field converters.
#include "model/DeviceRecords.h"

#include <QString>

class ModelHost;

// "1.12" and "112" both give 1.12; a blank first character gives -1 (not
// reported); a zeroed field gives 0.
double ParseVersionText(const char* text, std::size_t width);
double ParseReceiverVersion(const ReceiverRecord* receiver);
double ParseBaseUnitVersion(const BaseUnitRecord* baseUnit);

bool IsExtendedStatusReceiver(const ReceiverRecord* receiver);
bool IsAfOutputSupported(const ReceiverRecord* receiver);
// True with the highest codec mode that may be offered, or false with `mode` untouched.
bool GetMaxCodecModeOf(const ReceiverRecord* receiver, const ModelHost& host, int& mode);
// `enable` where the receiver may change its codec mode, else false.
bool IsCodecModeSettable(const ReceiverRecord* receiver, const ModelHost& host, bool enable);
bool IsQlAlertSensSupported(const ReceiverRecord* receiver, const ModelHost& host);
bool IsBaseUnitVersionSupported(const BaseUnitRecord* baseUnit, const ModelHost& host);

// A field of `length` bytes (at most 16), not necessarily NUL-terminated.
QString AnsiFieldToString(std::size_t length, const char* field);
QString AnsiField32ToString(const char* field);
QString AnsiField64ToString(const char* field);
