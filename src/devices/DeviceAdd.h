#pragma once
// The add dialog (Device > "Add a new device"): the operator enters one
// device's address (in region 1 a base unit with up to three slot
// receivers), every address is checked, and the device is registered; online
// the registration runs the add-check dialog for it.
#include "devices/DeviceRegistration.h"

#include <QDialog>

#include <array>
#include <cstdint>

class DeviceFrame;
class IpAddressEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The kind combo's captions and their kind values (also the device information dialog's).
struct DeviceKindCaption {
    const char* caption;
    int kind;
};
inline constexpr DeviceKindCaption g_deviceKindCaptions[3] = {{"Receiver", 0}, {"ZAV", 1}, {"ZQ", 2}};

// "%.3f" of the value into `out` (20 characters with the terminator).
void FormatDecimal3(double value, char* out);

class CDeviceAdd : public QDialog, public OperatorAddCaller {
public:
    static constexpr int kTemplateId = 334;
    static constexpr int kKindReceiverValue = 0, kKindZavValue = 1, kKindZqValue = 2;
    // Region 1 and the other regions: the face inside windows of 580 x 203,
    // 580 x 298 and 300 x 214 with their frame (3-pixel borders and a
    // 26-pixel title bar), which is what the panels are drawn to fill.
    static constexpr QSize kWindowFrame{6, 29};
    static constexpr QSize kSizeRegion1 = QSize{580, 203} - kWindowFrame;
    static constexpr QSize kSizeRegion1Zq = QSize{580, 298} - kWindowFrame;
    static constexpr QSize kSizeOther = QSize{300, 214} - kWindowFrame;

    explicit CDeviceAdd(DeviceFrame& frame, QWidget* parent = nullptr);

    // Controls by resource id (1059, 1944 to 1947 the address fields).
    IpAddressEdit* addressField(int id) const;
    QComboBox* kindCombo() const { return m_kind; }
    QCheckBox* slotBox(int slot) const { return m_slotBoxes[std::size_t(slot)]; }
    QComboBox* slotCombo(int slot) const { return m_models[std::size_t(slot) + 1]; }
    QComboBox* modelCombo() const { return m_models[0]; }
    QRadioButton* remoteUnitRadio() const { return m_radioZav; }
    QPushButton* okButton() const { return m_ok; }

    void CloseAsCancelled() override;
    void RunAddCheck(std::uint32_t address, const BaseUnitRecord* workingCopy) override;

    void accept() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void createRegionOne();
    void createOtherRegions();
    void onKindChanged();
    void onSlotClicked(int slot);
    void resetSlots();
    void fillReceiverModels(QComboBox* combo);
    void placeButtons(int y);
    // The checked slots' and the device's entries; false when one failed.
    bool validate(bool& omitted);
    void registerRegionOne();
    void registerOtherRegions();
    void withdrawSlotReceivers(int upTo);
    void finishRegistration(bool registered);
    int selectedKind() const;

    DeviceFrame& m_frame;
    bool m_regionOne;
    bool m_cancelled = false;
    // Region 1
    QComboBox* m_kind = nullptr;
    std::array<QComboBox*, 4> m_models{};          // 1936 (the device), 1937-1939 (slots)
    std::array<QCheckBox*, 3> m_slotBoxes{};       // 1932-1934
    std::array<QLabel*, 4> m_addressLabels{};      // 1940-1943
    std::array<IpAddressEdit*, 4> m_addresses{};   // 1944-1947
    QLabel* m_typeLabel = nullptr;                 // 1930
    QLabel* m_deviceTypeLabel = nullptr;           // 1931
    // Other regions
    IpAddressEdit* m_address = nullptr;            // 1059
    QRadioButton* m_radioReceiver = nullptr;       // 1001
    QRadioButton* m_radioZav = nullptr;            // 1004
    QComboBox* m_receiverModels = nullptr;         // 1061
    QComboBox* m_zavModels = nullptr;              // 1064
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The add command's modal run; true unless it ended with Cancel.
bool RunDeviceAdd(DeviceFrame& frame, QWidget* parent = nullptr);
