#pragma once
// The dialog for one address of the omitted-address list ("Add IP Address");
// its OK checks that the entry is complete and in range, not whether a
// device has it (the list editor tests that afterwards).
#include <QDialog>

#include <cstdint>

class IpAddressEdit;
class QPushButton;

class CIPAddrAdd : public QDialog {
public:
    static constexpr int kTemplateId = 336;
    static constexpr int kAddressId = 1059;
    static constexpr QSize kSize{330, 148};

    explicit CIPAddrAdd(QWidget* parent = nullptr);

    // Host byte order: shown when the dialog opens, read back on OK.
    std::uint32_t m_address = 0;

    IpAddressEdit* addressField() const { return m_field; }
    QPushButton* okButton() const { return m_ok; }

    void accept() override;

protected:
    CIPAddrAdd(QWidget* parent, int templateId, const QString& caption, int staticId, const QString& okText);
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    IpAddressEdit* m_field;
    QPushButton* m_ok;
};

// The omit dialogs' look: black, a 3-D frame 6 pixels inside, the panel within.
void paintOmitDialogPanel(QWidget& dialog);
