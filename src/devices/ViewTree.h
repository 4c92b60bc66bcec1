#pragma once
// The device tree of the device list: receivers, their channels, base units
// and their slot receivers. Its selection is held here, not by the view, so
// that a device and its channels stay coupled and every change of a
// channel's selection is announced to the status viewer and the property
// list from one place (SetItemSelection). The mouse, the rubber band and
// dragging channels onto the status page are classes of their own.
#include "platform/MessageTarget.h"

#include <QTreeWidget>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class DeviceListHost;
class DeviceTreeBand;
class DeviceTreeDrag;
class DeviceTreeMouse;

class CViewTree : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kDataRole = Qt::UserRole;         // item data: address or channel-record id
    static constexpr int kSelectedRole = Qt::UserRole + 1; // our selected state
    static constexpr int kImageRole = Qt::UserRole + 2;    // index into the pane's image list

    // Key flags of a selection change.
    enum : int { kShift = 1, kCtrl = 2, kMouse = 4 };

    CViewTree(DeviceListHost& host, QWidget* parent);
    ~CViewTree() override;

    // The pane that gets the two enabling messages.
    void setPaneHandle(platform::Handle pane) { m_pane = pane; }
    platform::Handle paneHandle() const { return m_pane; }
    void setImages(const std::vector<QIcon>* images) { m_images = images; }

    // --- Items ---
    static std::uint32_t ItemData(const QTreeWidgetItem* item);
    void SetItemData(QTreeWidgetItem* item, std::uint32_t data);
    void SetItemImage(QTreeWidgetItem* item, int image);
    static int ItemImage(const QTreeWidgetItem* item);
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& text, int image, std::uint32_t data);
    void DeleteItem(QTreeWidgetItem* item);
    void DeleteAllItems();
    // After the items were moved (sorting).
    void InvalidateIndex() { m_indexValid = false; }
    // The first item in display order (depth-first) with that data.
    QTreeWidgetItem* FindItemByData(std::uint32_t data) const;
    QTreeWidgetItem* FindItemExcept(std::uint32_t data, const QTreeWidgetItem* except) const;
    // The next and previous item in display order, expanded or not.
    QTreeWidgetItem* NextItem(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* PrevItem(const QTreeWidgetItem* item) const;
    bool IsChannelItem(const QTreeWidgetItem* item) const;

    // --- Queries of the pane's commands ---
    static bool IsSelected(const QTreeWidgetItem* item);
    QTreeWidgetItem* GetFirstSelectedItem() const;
    QTreeWidgetItem* GetNextSelectedItem(const QTreeWidgetItem* item) const;
    int GetSelectedCount() const;
    QTreeWidgetItem* GetCurrentItem() const;
    int GetItemIndex(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* lastFocusedItem() const { return m_lastFocused; }
    // Where a Shift range starts: the item last clicked or moved to.
    QTreeWidgetItem* anchorItem() const { return m_current; }

    // --- Selection ---
    // The one place where selection changes reach other panes.
    void SetItemSelection(QTreeWidgetItem* item, bool selected, bool focus = false, int keyFlags = 0);
    void NotifyChannelSelection(QTreeWidgetItem* item, int type);
    void SelectChildren(QTreeWidgetItem* item, bool selected, bool recursive);
    void SelectOnly(QTreeWidgetItem* item);
    void DeselectAll();
    void UpdateDeleteButton();
    void UpdateDeviceButtons();
    // The current and last focused items are forgotten (the pane's list changes).
    void ForgetCurrent();

    // Selection notices from other panes are applied without echo until the next mouse press.
    void setEcho(bool echo) { m_echo = echo; }

    // Dragging channels onto the rows of the visible status page.
    DeviceTreeDrag& drag() { return *m_drag; }
    // The rubber band is shown.
    bool isBanding() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onCollapsed(QTreeWidgetItem* item);
    void paintSelected(QTreeWidgetItem* item, bool selected);
    void rebuildIndex() const;

    DeviceListHost& m_host;
    platform::Handle m_pane = platform::kNoHandle;
    const std::vector<QIcon>* m_images = nullptr;
    QTreeWidgetItem* m_current = nullptr;
    QTreeWidgetItem* m_lastFocused = nullptr;
    bool m_echo = false;

    std::unique_ptr<DeviceTreeDrag> m_drag;
    std::unique_ptr<DeviceTreeBand> m_band;
    std::unique_ptr<DeviceTreeMouse> m_mouse;

    // Look-ups by item data go through an index, made again after any change.
    mutable std::unordered_map<std::uint32_t, QTreeWidgetItem*> m_index;
    mutable bool m_indexValid = false;
};
