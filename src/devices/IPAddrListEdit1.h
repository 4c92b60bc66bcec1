#pragma once
// "Omit IP address list": the addresses the search, the add and the device
// information dialog leave alone (g_omitIps), kept sorted by host-order
// value; every change takes effect at once.
#include <QDialog>

#include <cstdint>

class CMSocketManager;
class QListWidget;
class QPushButton;

class CIPAddrListEdit1 : public QDialog {
public:
    static constexpr int kTemplateId = 337;
    static constexpr int kListId = 1072;
    static constexpr int kAddId = 1053;
    static constexpr int kEditId = 1125;
    static constexpr int kDeleteId = 1098;
    static constexpr QSize kSize{235, 235};

    explicit CIPAddrListEdit1(const CMSocketManager& sockets, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QPushButton* button(int id) const;

    void OnAdd();
    void OnEdit();
    void OnDelete();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refill();
    // The selected entry's address (network order); false, with its message, when there is none.
    bool selectedAddress(std::uint32_t& address);
    bool registeredAsReceiverOrRemoteUnit(std::uint32_t address) const;

    const CMSocketManager& m_sockets;
    QListWidget* m_list;
};
