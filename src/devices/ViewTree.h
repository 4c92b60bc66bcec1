#pragma once
// The device tree of the device list: receivers, their channels, base units
// and their slot receivers. Its selection is held here, not by the view, so
// that a device and its channels stay coupled and every change of a
// channel's selection is announced to the status viewer and the property
// list from one place (SetItemSelection). Channels can be dragged onto the
// rows of the visible status page.
#include "platform/MessageTarget.h"

#include <QBasicTimer>
#include <QPoint>
#include <QSet>
#include <QTreeWidget>

#include <cstdint>
#include <unordered_map>
#include <vector>

class DeviceListHost;
class QLabel;
class QRubberBand;

class CViewTree : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kDataRole = Qt::UserRole;         // item data: address or channel-record id
    static constexpr int kSelectedRole = Qt::UserRole + 1; // our selected state
    static constexpr int kImageRole = Qt::UserRole + 2;    // index into the pane's image list
    static constexpr int kBandTimer = 1;
    static constexpr int kBandTimerMs = 75;

    // Key flags of a selection change.
    enum : int { kShift = 1, kCtrl = 2, kMouse = 4 };

    CViewTree(DeviceListHost& host, QWidget* parent);
    ~CViewTree() override;

    // The pane that gets the two enabling messages.
    void setPaneHandle(platform::Handle pane) { m_pane = pane; }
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

    // --- Selection ---
    // The one place where selection changes reach other panes.
    void SetItemSelection(QTreeWidgetItem* item, bool selected, bool focus = false, int keyFlags = 0);
    void NotifyChannelSelection(QTreeWidgetItem* item, int type);
    void SelectChildren(QTreeWidgetItem* item, bool selected, bool recursive);
    void SelectOnly(QTreeWidgetItem* item);
    void SetAllSelection(QTreeWidgetItem* item, bool selected, bool following);
    void SelectRange(QTreeWidgetItem* current, QTreeWidgetItem* clicked);
    void ApplyClickSelection(QTreeWidgetItem* item, int keyFlags);
    void UpdateDeleteButton();
    void UpdateDeviceButtons();
    // The current and last focused items are forgotten (the pane's list changes).
    void ForgetCurrent();

    // Selection notices from other panes are applied without echo until the next mouse press.
    void setEcho(bool echo) { m_echo = echo; }
    bool echo() const { return m_echo; }

    // --- Dragging channels onto status rows ---
    bool CanAddToVisiblePage(const QTreeWidgetItem* item) const;
    // Starts a drag of the selection when an item can be added; false when none can.
    bool BeginDrag(const QPoint& globalPos);
    void DropOnStatusRow(const std::vector<QTreeWidgetItem*>& items, int targetRow);
    bool isDragging() const { return m_dragging; }
    bool isOverRow() const { return m_overRow; }
    bool isBanding() const { return m_bandRunning; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    enum class Track { None, Click, Band };
    void OnButtonDown(int keyFlags, const QPoint& pos);
    void TrackRubberBand(int keyFlags, const QPoint& pos);
    void bandMove(const QPoint& pos);
    void endBand(bool cancelled);
    void SelectItemsInRect(const QRect& band, int keyFlags);
    void rightButtonDown(const QPoint& pos);
    void dragMove(const QPoint& globalPos);
    void endDrag(const QPoint& globalPos, bool drop);
    void cancelDrag();
    void onCollapsed(QTreeWidgetItem* item);
    bool hitsIconOrLabel(const QTreeWidgetItem* item, const QPoint& pos) const;
    bool hitsExpandButton(const QTreeWidgetItem* item, const QPoint& pos) const;
    void paintSelected(QTreeWidgetItem* item, bool selected);
    void deselectAll();
    void rebuildIndex() const;
    QPoint contentOffset() const;
    platform::Handle statusViewerWnd() const;

    DeviceListHost& m_host;
    platform::Handle m_pane = platform::kNoHandle;
    const std::vector<QIcon>* m_images = nullptr;
    QTreeWidgetItem* m_current = nullptr;
    QTreeWidgetItem* m_lastFocused = nullptr;
    bool m_echo = false;
    int m_blockWord = 0; // never set: announcements are blocked by the echo flag only

    // Mouse tracking of a press (click, band) and of a drag.
    Track m_track = Track::None;
    QTreeWidgetItem* m_pressItem = nullptr;
    QPoint m_pressPos;      // viewport coordinates
    QPoint m_pressContent;  // content coordinates (scrolled with the view)
    int m_pressFlags = 0;
    bool m_bandRunning = false;
    QSet<QTreeWidgetItem*> m_remembered;
    QBasicTimer m_bandTimer;
    QRubberBand* m_band = nullptr;
    QPoint m_lastMouse;
    bool m_dragging = false;
    bool m_overRow = false;
    int m_lastRow = -1;
    QLabel* m_dragImage = nullptr;

    // Look-ups by item data go through an index, made again after any change.
    mutable std::unordered_map<std::uint32_t, QTreeWidgetItem*> m_index;
    mutable bool m_indexValid = false;
};
