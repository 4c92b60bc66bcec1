#pragma once
// The record of WM_MULTI_CHANGE_PROGRESS, with which every long operation
// drives the settings-change progress dialog, and the dialog's Abort notice.
#include "platform/MessageTarget.h"

#include <QString>

#include <cstdint>

inline constexpr char kMultiChangeProgressName[] = "WM_MULTI_CHANGE_PROGRESS";
inline constexpr char kMultiChangeAbortName[] = "WM_MULTI_CHANGE_ABORT";

struct MultiChangeProgress : platform::MessagePayload {
    int percent = 0;
    std::uint8_t finished = 0;
    QString title;
    QString deviceName;
    QString item;
};
