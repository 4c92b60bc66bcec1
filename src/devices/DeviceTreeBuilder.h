#pragma once
// Fills the device list's two trees from the registered devices: receivers
// with their channels and base units with their slot receivers in the
// device tree, remote units in the other. It adds a newly registered
// device (polling it when online), follows a device's new address and keeps
// the devices in their sorted order.
#include <cstdint>

class CTreeDeviceForm;
class CViewTree;
class DeviceListHost;
class QTreeWidget;
class QTreeWidgetItem;
struct ChannelRecord;

class DeviceTreeBuilder {
public:
    DeviceTreeBuilder(CTreeDeviceForm& form, DeviceListHost& host);

    // `disconnected` non-zero: every device shows its lost image.
    void RebuildDeviceTree(int disconnected);
    void AddBaseUnitItems(int disconnected);
    // The remote units with their bare address and one image for all (at a mode change).
    void FillRemoteUnitTree(int image);
    // The remote units labelled, each polled and with its own image (after a registration).
    void RebuildRemoteUnitTree();
    void AddReceiverItem(std::uint32_t address);
    void AddBaseUnitItem(std::uint32_t address);
    void ChangeReceiverItemAddress(std::uint32_t oldAddress, std::uint32_t newAddress);
    void ChangeBaseUnitItemAddress(std::uint32_t oldAddress, std::uint32_t newAddress);
    void ChangeRemoteUnitItemAddress(std::uint32_t oldAddress, std::uint32_t newAddress);
    // Every channel's text again from its label and its transmitter.
    void ApplyChannelLabels();
    void ShowReceiversDisconnected();
    void SortDeviceTree();
    void SetRemoteUnitImage(QTreeWidgetItem* item, int image);

private:
    // The form makes its trees after the builder.
    CViewTree& tree() const;
    void addChannelItems(QTreeWidgetItem* parent, std::uint32_t address, int ch1Image, int ch2Image);
    void applyChannelText(QTreeWidgetItem* item, const ChannelRecord& channel);
    void sortTopLevel(QTreeWidget* target);
    // The item of a device whose address changed; `name16` its record's name, null without a record.
    void readdressItem(QTreeWidgetItem* item, std::uint32_t newAddress, const char* name16);
    void fillRemoteUnits(bool labelled, int image);

    CTreeDeviceForm& m_form;
    DeviceListHost& m_host;
};
