#include "model/CpaRecords.h"

#include "platform/AnsiText.h"

QString CpaNameBlockToString(const CpaNameBlock& block)
{
    return platform::ansiFieldToString(reinterpret_cast<const char*>(block.data()), block.size());
}

CpaNameBlock CpaNameBlockFromString(const QString& text)
{
    CpaNameBlock block{};
    platform::stringToAnsiField(text, reinterpret_cast<char*>(block.data()), block.size());
    return block;
}
