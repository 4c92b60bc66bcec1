#pragma once
// The alert and mark lists beside a chart, their selection and keys, and the
// channel list's selection.
#include "rfchart/ChartPart.h"
#include "rfchart/RecorderMessages.h"
#include "rfchart/SrRecords.h"

#include <QString>

class QTreeWidget;

class ChartEventLists : ChartPart {
public:
    using ChartPart::ChartPart;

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
    void OnAlertListSelect();
    void OnMarkListSelect();
    void OnChannelListSelChange();
    void SelectAlertRow(int row, const QString& text);

private:
    // The form wires the parts; they share its state through it.
    friend class CStatusRecoderForm;
    friend class ChartDisplayOptions;
    friend class ChartWindow;
    friend class ChartNavigation;
    friend class ChartMarks;
    friend class ChartCapture;
    friend class ChartIntake;
    friend class ChartAutoSave;
    friend class ChartSaver;
    friend class ChartSync;
    friend class ChartPainter;
    friend class ChartInput;

    void scrollToTime(const SystemTime& t);
    void onListKey(QTreeWidget* list, int key);
    void onListSelectionChanged(QTreeWidget* list);
    bool m_alertKeyPending = false, m_markKeyPending = false;
    int m_alertKeyTarget = -1, m_markKeyTarget = -1;
};
