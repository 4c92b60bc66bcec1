#pragma once
// The alert and mark lists beside a chart, their selection and keys, and the
// channel list's selection.
#include "rfchart/ChartPart.h"
#include "rfchart/RecorderMessages.h"
#include "rfchart/SrRecords.h"

#include <QString>

class ChartDisplayOptions;
class ChartFormLayout;
class ChartModel;
class ChartShell;
class ChartSync;
class ChartWindow;

class QTreeWidget;

class ChartEventLists : ChartPart {
public:
    ChartEventLists(ChartModel& model, ChartShell& shell, ChartDisplayOptions& display, ChartFormLayout& layout,
                    ChartSync& sync, ChartWindow& window)
        : ChartPart(model, shell), m_display(display), m_layout(layout), m_sync(sync), m_window(window)
    {
    }

    // The lists.
    void FillAlertList();
    void FillMarkList();
    void SyncMarkList(const SrSyncRowNotice& notice);
    void HighlightMark(const SrSyncRowNotice& notice);
    void ClearAlertSelection();
    void ClearMarkSelection();
    void ShowAlertList();
    void ShowMarkList();
    void ShowMarkButton();
    // The alert and mark lists and the mark button follow the display options.
    void FollowDisplayOption(int option);
    void OnAlertListSelect();
    void OnMarkListSelect();
    void OnChannelListSelChange();
    void SelectAlertRow(int row, const QString& text);
    // Keys and selection changes on the alert and mark lists.
    void onListKey(QTreeWidget* list, int key);
    void onListSelectionChanged(QTreeWidget* list);

private:
    ChartDisplayOptions& m_display;
    ChartFormLayout& m_layout;
    ChartSync& m_sync;
    ChartWindow& m_window;

    void scrollToTime(const SystemTime& t);
    bool m_alertKeyPending = false, m_markKeyPending = false;
    int m_alertKeyTarget = -1, m_markKeyTarget = -1;
};
