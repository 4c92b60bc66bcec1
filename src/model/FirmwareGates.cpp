/*
 * Turns the version text a device reported into a number and compares it with a limit per model
 * code to decide whether a feature is available. Some checks also ask the host whether the program
 * is online or editing offline, and a null record always means no. An unreported version parses as
 * -1, which fails a plain minimum, so checks that accept it test for it separately.
 */
#include "model/FirmwareGates.h"

#include "model/ModelHost.h"
#include "platform/AnsiText.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// The leading decimal number of a text, like strtod but independent of the locale.
double leadingNumber(const char* text)
{
    // from_chars skips no white space and rejects a plus sign, so both are consumed before it is
    // called.
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    double value = 0;
    // Text that does not start with a number, an empty one included, gives 0; whatever follows the
    // number is ignored.
    if (std::from_chars(text, text + std::strlen(text), value, std::chars_format::fixed).ec != std::errc())
        return 0;
    return negative ? -value : value;
}

} // namespace

double ParseVersionText(const char* text, std::size_t width)
{
    char c[4] = {};
    std::copy_n(text, std::min<std::size_t>(width, 4), c);
    if (c[0] == ' ')
        return -1;
    // Puts a point after the first character and skips one already there, so "112" and "1.12" both
    // become "1.12". With a zeroed field the text is empty and parses as 0.
    const char number[5] = {c[0], '.', c[1] == '.' ? c[2] : c[1], c[1] == '.' ? c[3] : c[2], 0};
    return leadingNumber(number);
}

double ParseReceiverVersion(const ReceiverRecord* receiver)
{
    return receiver ? ParseVersionText(receiver->version, sizeof receiver->version) : 0;
}

double ParseBaseUnitVersion(const BaseUnitRecord* baseUnit)
{
    return baseUnit ? ParseVersionText(baseUnit->version, sizeof baseUnit->version) : 0;
}

bool IsExtendedStatusReceiver(const ReceiverRecord* receiver)
{
    if (!receiver)
        return false;
    switch (receiver->modelCode) {
    case kModelDezM08C:
    case kModelDezM08CK:
    case kModelDezH07CK: return true;
    case kModelDezM07C: return ParseReceiverVersion(receiver) >= 1.11;
    default: return false;
    }
}

bool IsAfOutputSupported(const ReceiverRecord* receiver)
{
    if (!receiver)
        return false;
    const double v = ParseReceiverVersion(receiver);
    // Must come before the comparisons below, which -1 would fail. Those are strict: 1.25 is
    // refused for kModelDezM07C and 1.26 accepted.
    if (v == -1)
        return true;
    switch (receiver->modelCode) {
    case kModelDezM07C: return v > 1.25;
    case kModelDezM08C: return v > 1.05;
    case kModelDezM08CK: return v > 1.00;
    default: return true;
    }
}

bool GetMaxCodecModeOf(const ReceiverRecord* receiver, const ModelHost& host, int& mode)
{
    if (!receiver)
        return false;
    if (receiver->modelCode == kModelDezH07CK) {
        mode = 2;
        return true;
    }
    if (receiver->modelCode != kModelDezM08CK)
        return false;
    const double v = ParseReceiverVersion(receiver);
    // Offline, the version is not consulted. Online in band block 3, an unreported version (-1)
    // falls below 1.12 and gives 0; in other band blocks it gives 2, while 1.00 gives 1.
    if (!host.online())
        mode = 2;
    else if (receiver->receiverBlock.bandBlock == 3)
        mode = v >= 1.12 ? 2 : 0;
    else
        mode = (v == -1 || v > 1.00) ? 2 : 1;
    return true;
}

bool IsCodecModeSettable(const ReceiverRecord* receiver, const ModelHost& host, bool enable)
{
    if (!receiver)
        return false;
    if (receiver->modelCode == kModelDezH07CK)
        return enable;
    if (receiver->modelCode != kModelDezM08CK)
        return false;
    // The same condition under which GetMaxCodecModeOf gives 0, so the two must change together.
    if (receiver->receiverBlock.bandBlock == 3 && host.online() && ParseReceiverVersion(receiver) < 1.12)
        return false;
    return enable;
}

bool IsQlAlertSensSupported(const ReceiverRecord* receiver, const ModelHost& host)
{
    if (!receiver)
        return false;
    // In offline editing the model alone decides, since the version is not looked at.
    if (host.offlineEditing())
        return receiver->modelCode != kModelDezH07CK;
    const double v = ParseReceiverVersion(receiver);
    switch (receiver->modelCode) {
    case kModelDezM07C: return v >= 1.29;
    case kModelDezM08C: return v >= 1.09;
    case kModelDezM08CK: return v >= 1.14;
    default: return false;
    }
}

bool IsBaseUnitVersionSupported(const BaseUnitRecord* baseUnit, const ModelHost& host)
{
    if (!baseUnit)
        return false;
    return host.offlineEditing() || ParseBaseUnitVersion(baseUnit) >= 1.07;
}

QString AnsiFieldToString(std::size_t length, const char* field)
{
    // A length above 16 is cut to 16, so a shorter field needs its true length passed in.
    return field ? platform::ansiFieldToString(field, std::min<std::size_t>(length, 16)) : QString();
}

QString AnsiField32ToString(const char* field)
{
    return field ? platform::ansiFieldToString(field, 32) : QString();
}

QString AnsiField64ToString(const char* field)
{
    return field ? platform::ansiFieldToString(field, 64) : QString();
}
