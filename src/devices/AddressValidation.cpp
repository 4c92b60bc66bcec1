/*
 * Checks device addresses the operator has typed before a dialog uses them. The shorter overload
 * only packs its arguments into the options and hands them to the full check. That check stops at
 * its first failure, shows one message and returns with valid still false, while address and
 * omitted are filled in either way. The duplicate test is separate: it compares a dialog's entered
 * addresses with each other, not with registered devices.
 */
#include "devices/AddressValidation.h"

#include "controls/IpAddressEdit.h"
#include "controls/MessageBox.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"

#include <arpa/inet.h>

#include <algorithm>

namespace {
constexpr int kHighestFirstField = 223;
constexpr int kHighestLastField = 254;
} // namespace

AddressValidation ValidateAddressField(IpAddressEdit& field, const CMSocketManager& sockets, const QString& caption,
                                       const std::vector<std::uint32_t>& reusable)
{
    return ValidateAddressField(field, AddressCheckOptions{caption, QString(), &sockets, reusable});
}

AddressValidation ValidateAddressField(IpAddressEdit& field, const AddressCheckOptions& options)
{
    const QString& caption = options.caption;
    const std::vector<std::uint32_t>& reusable = options.reusable;
    AddressValidation result;
    std::uint32_t host = 0;
    const int filled = field.GetAddress(host);
    // GetAddress gives host order, but the sockets and the omitted-address list are searched in
    // network order. The range tests below keep using host.
    result.address = htonl(host);
    result.omitted = IsOmitAddress(result.address);

    const bool mayReuse = std::find(reusable.begin(), reusable.end(), result.address) != reusable.end();
    const CMSocketManager* sockets = options.sockets;
    if (sockets && !mayReuse
        && (sockets->FindZavSocket(result.address) || sockets->FindReceiverSocket(result.address)
            || sockets->FindZqSocket(result.address))) {
        ShowMessageBox(QStringLiteral("Inputted IP Address exist already.\nPlease input another IP Address."), caption,
                       MsgIconInformation, MsgButtonsOk);
        return result;
    }
    if (filled < 4) {
        ShowMessageBox(QStringLiteral("Input IP Address."),
                       options.blankCaption.isEmpty() ? caption : options.blankCaption, MsgIconError, MsgButtonsOk);
        return result;
    }
    const int first = int(host >> 24);
    if (first == 0 || first > kHighestFirstField) {
        ShowMessageBox(QStringLiteral("IP Address(Field1) MSByte Error.\n%1 is not a valid entry.\nPlease specify a "
                                      "value between 1 and 223.")
                           .arg(first),
                       caption, MsgIconError, MsgButtonsOk);
        // A typed 0 also becomes 223. The result stays invalid and keeps the typed address, so the
        // field has to be validated again.
        field.setField(0, kHighestFirstField);
        field.SetFieldFocus(0);
        return result;
    }
    const int last = int(host & 0xFF);
    if (last == 0 || last > kHighestLastField) {
        ShowMessageBox(QStringLiteral("IP Address(Field4) LSByte Error.\n%1 is not a valid entry.\nPlease specify a "
                                      "value between 1 and 254.")
                           .arg(last),
                       caption, MsgIconError, MsgButtonsOk);
        field.setField(3, kHighestLastField);
        field.SetFieldFocus(3);
        return result;
    }
    result.valid = true;
    return result;
}

bool CheckAddressesDistinct(const std::vector<std::uint32_t>& entered, const QString& caption)
{
    // Each pair is compared once: for A, B, A the match is i = 0, j = 2. Lists of none or one
    // pass.
    for (std::size_t i = 0; i < entered.size(); ++i)
        for (std::size_t j = i + 1; j < entered.size(); ++j)
            if (entered[i] == entered[j]) {
                ShowMessageBox(QStringLiteral("Inputted IP Address is conflict.\nPlease input another IP Address."),
                               caption, MsgIconInformation, MsgButtonsOk);
                return false;
            }
    return true;
}
