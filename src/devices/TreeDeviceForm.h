#pragma once
// The device list pane (1500): the device tree with receivers, their
// channels and the base units with their slot receivers, the remote-unit
// tree, and the row of five buttons above them. It keeps the trees in step
// with the registered devices by messages, shows each device's connection
// by its image, composes every channel's text from its label and its
// transmitter, and exchanges selections with the other panes.
#include "devices/DeviceListPane.h"
#include "devices/DeviceTreeBuilder.h"
#include "devices/DeviceTreeCommands.h"
#include "devices/DeviceTreeMenu.h"
#include "platform/MessageTarget.h"

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class CThemeButton;
class CViewTree;
class DeviceListHost;
class QTreeWidget;
class QTreeWidgetItem;
class CDataManager;

class CTreeDeviceForm : public QWidget, public platform::MessageTarget, public DeviceListPane {
    Q_OBJECT
public:
    // Image list indexes.
    enum Image : int {
        kImageReceiver = 0,
        kImageReceiverLost = 1,
        kImageCh1 = 2,
        kImageCh2 = 3,
        kImageZav = 4,
        kImageZavLost = 5,
        kImageZq = 6,
        kImageZqLost = 7,
        kImageSlotCh1 = 8, // + 4 per slot; CH2 two higher, absent one higher
    };
    static constexpr int kImageCount = 20;
    enum Button : int { kAdd, kDelete, kInformation, kProperty, kSearch };
    static constexpr int kCommandIds[5] = {32799, 32800, 32802, 32801, 32803};
    static constexpr int kRepaintTimer = 7777;

    CTreeDeviceForm(DeviceListHost& host, QWidget* parent = nullptr);
    ~CTreeDeviceForm() override;

    // --- DeviceListPane ---
    void SetReceiverLabel(std::uint32_t address, const QString& name) override;
    void SetZavLabel(std::uint32_t address, const QString& name) override;
    void SetChannelLabel(std::int32_t channelId, const QString& label) override;
    void SetChannelStateText(std::int32_t channelId, const QString& state) override;
    void ShowDeviceDisconnected(std::uint32_t address) override;
    void StoreTransmitterNames() override;
    void ResendSelection() override;

    // --- Trees ---
    QTreeWidgetItem* FindItemByData(std::uint32_t data) const;
    QTreeWidgetItem* FindRemoteUnitItem(std::uint32_t address) const;

    // The commands on the selected devices and the context menu.
    DeviceTreeCommands& commands() { return m_commands; }
    DeviceTreeMenu& menu() { return m_menu; }
    void setButtonEnabled(int which, bool enabled);
    void setActiveTree(QTreeWidget* tree) { m_activeTree = tree; }
    CDataManager* data() const;
    bool online() const;
    // The trees repaint in 100 ms.
    void RepaintSoon();

    CViewTree* deviceTree() const { return m_tree; }
    QTreeWidget* remoteUnitTree() const { return m_remoteTree; }
    QTreeWidget* activeTree() const { return m_activeTree; }
    CThemeButton* button(int which) const { return m_buttons[std::size_t(which)]; }
    std::uint8_t displayBits() const { return m_displayBits; }
    int selectedCount() const { return m_selectedCount; }
    const std::vector<QIcon>& images() const { return m_images; }
    // Fills the trees from the device lists (benchmarks time it alone).
    DeviceTreeBuilder& builder() { return m_builder; }

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void layoutTrees();
    void onReceiverConnection(int w, std::uint32_t address);
    void onBaseUnitConnection(int w, std::uint32_t address);
    void onRemoteUnitConnection(int w, std::uint32_t address);
    void onChannelConnection(int w, std::int32_t channelId);
    void onOnlineState(int w);
    void onSelectionSync(int type, std::uint32_t data);
    void onRemoteTreeFocus();
    void onRemoteTreeSelection();
    void onDeviceBusy();
    void expandAll(bool expand);
    void notifyPropertyList(std::int32_t channelId);

    DeviceListHost& m_host;
    DeviceTreeCommands m_commands;
    DeviceTreeMenu m_menu;
    DeviceTreeBuilder m_builder;
    CViewTree* m_tree = nullptr;
    QTreeWidget* m_remoteTree = nullptr;
    std::vector<QIcon> m_images;
    std::array<CThemeButton*, 5> m_buttons{};
    QImage m_headerImage;
    bool m_initialised = false;
    QTreeWidget* m_activeTree = nullptr;
    QFont m_font;
    int m_selectedCount = 0;
    std::uint8_t m_displayBits = 0;
};
