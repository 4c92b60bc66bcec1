#pragma once
// The device list's context menu (first submenu of menu 30002) and the
// commands it offers besides delete and connect: the property window, the
// device information, adding channels to the status page and the single
// device settings. It remembers the kind of the last command target.
#include <QString>

#include <array>
#include <cstdint>

class CDataManager;
class CTreeDeviceForm;
class CViewTree;
class DeviceListHost;
class QMenu;
class QPoint;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class DeviceTreeMenu {
public:
    enum MenuItem : int { kMenuProperty, kMenuInformation, kMenuAddToStatusViewer, kMenuConnect, kMenuSaveSingle,
                          kMenuLoadSingle, kMenuItemCount };
    static constexpr int kMenuCommandIds[kMenuItemCount] = {38000, 38001, 38002, 39012, 39015, 39016};
    struct MenuState {
        bool shown = false;
        std::array<bool, kMenuItemCount> enabled{};
    };

    DeviceTreeMenu(CTreeDeviceForm& form, DeviceListHost& host);

    // The items the menu offers for `item` of `tree` (the item under the
    // cursor); sets the selection kind as opening the menu does.
    MenuState ContextMenuState(QTreeWidget* tree, QTreeWidgetItem* item);
    // The menu with those items (actions named by command id).
    QMenu* BuildContextMenu(const MenuState& state, QWidget* parent) const;
    // A right click at `pos` (viewport coordinates of the tree): the menu, and its command.
    void OnContextMenu(QTreeWidget* tree, const QPoint& pos);
    void OnMenuCommand(int commandId);
    void OnProperty();
    void OnPropertyButton();
    void OnAddToStatusViewer();
    // The device information dialog for the selected device: the button (32802) and the menu (38001).
    void OnDeviceInformationButton();
    void OnDeviceInformation();
    void OnSaveSingleSettings();
    void OnLoadSingleSettings();
    // The kind of the last command target: base unit, receiver, channel.
    const std::array<bool, 3>& selectionKind() const { return m_selectionKind; }

private:
    void setSelectionKind(const QTreeWidgetItem* item);
    void runDeviceInformation(QTreeWidget* tree, bool fromMenu);
    void runSingleSettings(bool load);
    // Online: the base-unit rule of "Connect" for the unit holding `address`.
    bool baseUnitConnectEnabled(std::uint32_t address);
    CViewTree* deviceTree() const;
    QTreeWidget* remoteTree() const;

    CTreeDeviceForm& m_form;
    DeviceListHost& m_host;
    std::array<bool, 3> m_selectionKind{};
};
