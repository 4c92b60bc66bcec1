#pragma once
// IPv4 address entry of four fields (0..255, each may be blank).
#include <QFrame>
#include <array>
#include <cstdint>

class QLineEdit;

class IpAddressEdit : public QFrame {
    Q_OBJECT
public:
    explicit IpAddressEdit(QWidget* parent = nullptr, int id = 0);

    // The address in host byte order (first field in the top byte; blank
    // fields count as 0); returns how many fields are filled.
    int GetAddress(uint32_t& address) const;
    uint32_t address() const;
    void SetAddress(uint32_t address);
    void ClearAddress();
    bool IsBlank() const { return filledFieldCount() == 0; }
    int filledFieldCount() const;
    // Field 0..3: its value, or -1 when blank.
    int field(int index) const;
    void setField(int index, int value);
    // Puts the caret into a field, its text selected.
    void SetFieldFocus(int index);
    QLineEdit* fieldEdit(int index) const;
    // Dotted form of a host-order address.
    static QString toDotted(uint32_t address);

signals:
    void addressChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int indexOf(QObject* edit) const;
    void onEdited(int index);
    std::array<QLineEdit*, 4> m_fields{};
};
