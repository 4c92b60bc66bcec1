#pragma once
// The check of one entered device address, shared by the add dialog, the
// device information dialog and the omitted-address dialogs: taken by a
// registered device, incomplete, first field outside 1..223, last field
// 0 or 255, in this order. A failure shows its message with the caller's
// caption, corrects a field out of range and puts the caret into it.
#include <QString>

#include <cstdint>
#include <vector>

class CMSocketManager;
class IpAddressEdit;

struct AddressValidation {
    bool valid = false;
    bool omitted = false;        // the address is in the omitted-address list
    std::uint32_t address = 0;   // network order
};

struct AddressCheckOptions {
    QString caption;
    QString blankCaption;      // of "Input IP Address." (empty: the caption)
    // Null: a registered address is not refused here (the caller tests it afterwards).
    const CMSocketManager* sockets = nullptr;
    // Registered addresses (network order) the caller may take again: the device's own.
    std::vector<std::uint32_t> reusable;
};

AddressValidation ValidateAddressField(IpAddressEdit& field, const AddressCheckOptions& options);
// Every check, with one caption.
AddressValidation ValidateAddressField(IpAddressEdit& field, const CMSocketManager& sockets, const QString& caption,
                                       const std::vector<std::uint32_t>& reusable = {});

// False, after telling the operator under `caption`, when one address was entered twice.
bool CheckAddressesDistinct(const std::vector<std::uint32_t>& entered, const QString& caption);
