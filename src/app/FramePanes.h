#pragma once
// The frame's docking panes: their creation, which are shown, the view
// commands, the layout files, the simple status viewer as the main display
// and the frame's own drag of that viewer while it is maximised.
#include "app/FrameChannelFeed.h"
#include "app/FrameIds.h"
#include "app/PaneIds.h"

#include <QByteArray>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <map>

class CMainFrame;
class CXToolBar;
class DockPane;
class QMouseEvent;
class SimpleStatusViewPane;
class QWidget;

class FramePanes : public FrameIds {
public:
    explicit FramePanes(CMainFrame& frame) : m_frame(frame) {}

    static QFont paneFont();
    void createPanes();
    void ensurePaneWindow(int paneId);
    // The pane windows go first at the frame's end; the docks stay for the layout.
    void destroyPaneWindows();
    DockPane* dock(int paneId) const;
    // The pane's window, null until the pane was first shown.
    QWidget* paneWindow(int paneId) const;
    CXToolBar* toolBar() const { return m_toolBar; }
    // Where a channel's statuses and renames reach every pane that shows it.
    FrameChannelFeed& channelFeed() { return m_channelFeed; }

    bool IsPaneOpen(int paneId) const;
    // The frame's own record of what is shown (1510 is the status viewer).
    bool PaneVisibleFlag(int paneId) const;
    void ShowPane(int paneId);
    void ClosePane(int paneId); // as the pane's close button
    // Pane notifications of the docking framework.
    void OnPaneClosed(int paneId);
    void OnPaneFloatingChanged(int paneId, bool floating);
    void ShowPaneMenu(int paneId, const QPoint& globalPos);

    // View commands.
    void OnViewPane(int paneId); // 38013, 38015, 38016, 38026, 38031, 39013, 39072
    void OnViewStatusViewer();   // 38014
    void OnDefaultSizeAndLayout(); // 38012
    // A pane's view command; false when `id` is none.
    bool OnViewCommand(int id);

    // Told once when the last start's layout restore never ended.
    static constexpr const char* kLayoutRestoreFailedText =
        "The program ended while it restored the window layout. The default layout is used.";

    void RequestDefaultLayout() { m_defaultLayoutRequest = true; }
    // True when a layout was restored.
    bool LoadDockingLayout(bool backup);
    // True when the start left NormalLayout.xml unread and the user has not
    // asked for the default arrangement since: the quit keeps the user's
    // arrangement in it.
    bool KeepsNormalLayout() const { return m_normalLayoutUnread; }
    bool SaveDockingLayout(bool backup);
    void SetMainDisplay(int mode, bool atStart);
    // At the frame's end: the simple status viewer's place and maximized state.
    void StoreSimpleViewSettings();
    // The simple status viewer's pane was moved or sized.
    void FollowSimpleViewPlace();
    // At a start: the simple status viewer where the keys left it, or maximized.
    void PlaceSimpleViewAtStart();
    // Where the simple status viewer's pane floats, shown or closed; nothing
    // while it is docked, maximized or the main display.
    std::optional<QRect> SimpleViewFloatingRect() const;
    // The work area of the monitor the simple status viewer's pane is on,
    // which a maximized pane covers.
    QRect SimpleViewMonitor() const;
    // A floating pane at `place`, made whole on a monitor's work area.
    void PlaceFloatingPane(DockPane& d, const QRect& place) const;
    // Shows the floating panes once more, over the frame shown after them.
    void ShowFloatingPanesAgain();

    // The simple status viewer drag: the restored rectangle on the monitor.
    static QRect SimpleStatusViewDragRect(const QRect& stored, const QRect& monitor, const QPoint& cursor);
    // Starts the frame's own drag of the floating, maximised simple status viewer.
    bool BeginSimpleStatusViewDrag(const QPoint& globalPos);
    bool IsSimpleStatusViewDragging() const { return m_ssvDragging; }
    void onMouseMove(QMouseEvent* event);
    void onMouseRelease();

private:
    void setVisibleFlag(int paneId, bool visible);
    void updateClientArea();
    bool keptPaneShown() const; // one of the panes of which one must stay visible is shown
    void storeSimpleViewRect(SimpleStatusViewPane& ssv) const;
    // The panes' minimum sizes, smaller beside the simple main display.
    void setSidePaneMinimums();
    // Floating panes of a layout made where the screens were others.
    void fitFloatingPanes();
    QString layoutPath(const char* name) const;
    enum class LayoutOutcome {
        Missing,     // cannot be opened
        SetAside,    // its read or restore once took the program down
        NotRecorded, // unread: the profile cannot hold the guard's mark
        Refused,     // not a layout of this frame
        Restored,
    };
    // Reads and restores a layout file under one guard; a file that holds
    // `ownBytes` is restored even where the guard cannot be stored.
    LayoutOutcome restoreLayoutFile(const QString& path, const QByteArray& ownBytes = QByteArray());
    // The same for a layout file's bytes; `ours` when this run made them.
    LayoutOutcome restoreLayoutBytes(const QByteArray& bytes, bool ours);

    CMainFrame& m_frame;
    FrameChannelFeed m_channelFeed{m_frame};
    CXToolBar* m_toolBar = nullptr;
    // Each docking pane's dock and window, in creation order: asked for on
    // every status, so a short row rather than a tree.
    struct PaneSlot {
        DockPane* dock = nullptr;
        QWidget* window = nullptr; // null until first shown
    };
    std::array<PaneSlot, std::size(pane::kCreationOrder)> m_panes{};
    PaneSlot* slot(int paneId);
    const PaneSlot* slot(int paneId) const;
    bool m_defaultLayoutRequest = false;
    bool m_normalLayoutUnread = false; // NormalLayout.xml was there and left unread
    bool m_backupLayoutUnread = false; // BackupLayout.xml was there and left unread
    // This run's last backup: as BackupLayout.xml holds it, or only here
    // while that file is left unread.
    QByteArray m_ownBackup;
    QByteArray m_createdState; // the panes as created, before any layout
    std::map<int, bool> m_visible;
    bool m_rememberedStatusViewer = false;
    // The docked panes' sizes while the client area is hidden.
    struct DockRoom {
        Qt::DockWidgetArea area;
        QSize size;
    };
    std::map<int, DockRoom> m_dockRoom;
    bool m_simpleViewOpenInDetail = true; // the simple status viewer's pane, before the simple main display
    QWidget* m_mainDisplayWindow = nullptr; // the simple status viewer while it is the main display
    bool m_ssvDragging = false;
    // Docked while maximized: floated again, it goes back where it was before the maximize.
    bool m_ssvFloatAtStored = false;
    QPoint m_ssvDragStart;
};
