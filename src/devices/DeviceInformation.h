#pragma once
// "Device information": a registered device's kind, model and address and,
// in region 1, a base unit's three slots. Offline the operator may give the
// device a new address, a receiver another model and a base unit other slot
// receivers; every entry is checked before anything changes. Online it only shows.
#include "devices/DeviceRegistration.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <vector>

class DeviceFrame;
class IpAddressEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class CDeviceInformation : public QDialog, public RegistrationCaller {
public:
    static constexpr int kResourceId = 30009;
    static constexpr int kSlotTimer = 100;
    enum Kind : int { kKindReceiver = 0, kKindRemoteUnit = 1, kKindBaseUnit = 2 };

    // `hostAddress`: the device's address in host byte order.
    CDeviceInformation(DeviceFrame& frame, std::uint32_t hostAddress, QWidget* parent = nullptr);

    int kind() const { return m_kind; }
    // The address entry of the device (1954 or 1205) and of slot 0..2.
    IpAddressEdit* addressField() const;
    IpAddressEdit* slotField(int slot) const { return m_addresses[std::size_t(slot) + 1]; }
    QCheckBox* slotBox(int slot) const { return m_slotBoxes[std::size_t(slot)]; }
    QComboBox* modelCombo() const;
    QComboBox* slotCombo(int slot) const { return m_models[std::size_t(slot) + 1]; }
    QPushButton* okButton() const { return m_ok; }
    // The slot rows are filled (timer 100 fired).
    bool slotsFilled() const { return m_slotsFilled; }

    // 0 nothing differs; 1 the own address; 2/4/6 slot 1/2/3's box; 3/5/7 its address.
    int CompareBaseUnit(const BaseUnitRecord* unit) const;
    void accept() override;
    void CloseAsCancelled() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void createRegionOne();
    void createOtherRegions();
    void fillSlots();
    void onSlotClicked(int slot);
    void setSlotLabel(int slot);
    // Steps a to c on one entry; false (message shown) when it fails.
    bool checkEntry(IpAddressEdit& field, bool formatOnly);
    bool CheckSlotConflicts();
    bool apply();
    bool ChangeRemoteUnitAddress(std::uint32_t from, std::uint32_t to);
    bool ChangeBaseUnitAddress(std::uint32_t from, std::uint32_t to);
    bool registerReceiver(std::uint32_t address, bool housed);
    std::uint32_t enteredAddress() const; // network order

    DeviceFrame& m_frame;
    bool m_regionOne;
    std::uint32_t m_opening;   // network order
    int m_kind = kKindReceiver;
    std::vector<std::uint32_t> m_reusable;
    bool m_cancelled = false;
    bool m_slotsFilled = false;
    QComboBox* m_kindCombo = nullptr;
    std::array<QComboBox*, 4> m_models{};
    std::array<QCheckBox*, 3> m_slotBoxes{};
    std::array<QLabel*, 4> m_addressLabels{};
    std::array<IpAddressEdit*, 4> m_addresses{};
    std::array<QLabel*, 2> m_kindLabels{};
    IpAddressEdit* m_address = nullptr;
    QRadioButton* m_radioReceiver = nullptr;
    QRadioButton* m_radioZav = nullptr;
    QComboBox* m_receiverModels = nullptr;
    QComboBox* m_zavModels = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
