/*
 * Takes GroupControlRequest from the model's header where that can be found, and otherwise defines
 * it here.
 */
#pragma once
// The several-row change record the grid fills for its _MULTI notifications.
#if __has_include("model/GroupControlRequest.h")
#include "model/GroupControlRequest.h"
#else
#include <QString>
#include <algorithm>
#include <cstdint>

struct GroupControlRequest {
    static constexpr int kMaxRows = 82;
    std::int32_t kind = 0;
    std::uint8_t rowFlags[kMaxRows] = {};
    std::int32_t rowCount = 0;
    std::int32_t rows[kMaxRows];
    std::int32_t column = -1;
    std::int32_t firstRow = -1;
    std::int32_t value = 0;
    std::int32_t secondValue = 0;
    const wchar_t* unit = L"";
    QString text;
    // Unused row slots must read -1, because 0 is a valid row; an empty initializer would leave
    // zeros.
    GroupControlRequest() { std::fill(std::begin(rows), std::end(rows), -1); }
};
#endif
