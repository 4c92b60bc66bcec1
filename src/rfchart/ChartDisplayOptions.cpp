// The display options of a chart: loading and saving them, and their dialog.
#include "rfchart/ChartDisplayOptions.h"

#include "config/Config.h"
#include "controls/ThemeButton.h"
#include "devices/ProcedureFlags.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"
#include "rfchart/ChartCapture.h"
#include "rfchart/ChartEventLists.h"
#include "rfchart/ChartFormControls.h"
#include "rfchart/ChartFormLayout.h"
#include "rfchart/ChartModel.h"
#include "rfchart/ChartShell.h"
#include "rfchart/ChartSync.h"
#include "rfchart/ChartWindow.h"
#include "rfchart/MyTime.h"
#include "rfchart/RecorderFrame.h"
#include "rfchart/SRDisplaySetting.h"
#include "rfchart/SrProgressDialog.h"
#include "rfchart/XListBox.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTreeWidget>

#include <algorithm>


// Display options.

void ChartDisplayOptions::LoadDisplayOptions()
{
    m_options = DisplayOptions::fromWord(m_model.mode() == ChartModel::LiveMode ? g_zuRadavOrevizeItems
                                                                                : g_reDodevEduvadadItems);
}

void ChartDisplayOptions::SaveDisplayOptions()
{
    const std::int32_t word = m_options.toWord();
    if (m_model.mode() == ChartModel::LiveMode) {
        g_zuRadavOrevizeItems = word;
        writeConfigInt(QStringLiteral("General"), QStringLiteral("DisplaySettingInZURadavOrevize"), word);
    } else {
        g_reDodevEduvadadItems = word;
        writeConfigInt(QStringLiteral("General"), QStringLiteral("DisplaySettingInREDodevEduvadad"), word);
    }
}

void ChartDisplayOptions::OpenDisplaySettings()
{
    const auto words = m_options.toWords();
    m_displaySetting->Init(m_model.mode(), words[0], words[1], words[2]);
    m_displaySetting->show();
    m_displaySetting->raise();
}

void ChartDisplayOptions::OnDisplaySettingChanged(int code, int value)
{
    const auto v = std::uint8_t(value);
    const auto setBit = [&](int byte, int bit) {
        if (value)
            m_options[byte] = std::uint8_t(m_options[byte] | (1u << bit));
        else
            m_options[byte] = std::uint8_t(m_options[byte] & ~(1u << bit));
    };
    const auto relayout = [this] {
        m_layout.UpdateGeometry();
        m_layout.RequestRelayout();
    };
    switch (code & 0xFF) {
    case 0:
    case 5: m_options[DisplayOptions::View] = v; break;
    case 2:
    case 3:
    case 4: setBit(DisplayOptions::OverviewCurves, (code & 0xFF) - 2); break;
    case 6:
    case 10: m_options[DisplayOptions::DetailCurveSet] = v; break;
    case 7:
    case 8:
    case 9: setBit(DisplayOptions::MaxBranches, (code & 0xFF) - 7); break;
    case 11:
    case 12:
    case 13: setBit(DisplayOptions::MinBranches, (code & 0xFF) - 11); break;
    case 14: m_options[DisplayOptions::Ql] = v; break;
    case 15:
        m_options[DisplayOptions::TimeLabels] = v;
        m_window.UpdateTimeLabels();
        break;
    case 16:
        m_options[DisplayOptions::AlertList] = v;
        m_lists.ShowAlertList();
        m_layout.ArrangeControls();
        relayout();
        break;
    case 17:
        m_options[DisplayOptions::MarkList] = v;
        m_lists.ShowMarkList();
        m_layout.ArrangeControls();
        relayout();
        break;
    case 18:
        m_options[DisplayOptions::MarkHoldRow] = v;
        m_lists.ShowMarkButton();
        relayout();
        m_window.RebuildMarkMarkers();
        break;
    case 19:
        m_options[DisplayOptions::GraphLegends] = v;
        relayout();
        m_window.RebuildMarkMarkers();
        break;
    default: return;
    }
    applyCommonTail(code);
    if (m_model.isMainChart()) {
        for (platform::Handle sub : m_sync.subCharts())
            if (sub != platform::kNoHandle)
                platform::sendMessage(sub, WM_SR_DISPSET_CHANGED(), platform::WParam(code), value);
        if ((code & 0xFF) == 15)
            m_sync.NotifyFrame(SyncHeaderTexts);
    }
}

void ChartDisplayOptions::applyCommonTail(int)
{
    m_model.span().refreshing = true;
    m_model.span().atStart = false;
    m_window.PrepareChartData();
    const SrSampleRing* samples = m_window.chartedSamples();
    if (samples && samples->size() > 86399) {
        if (m_model.isMainChart())
            m_capture.TrimOldAlertsAndMarks();
        m_lists.FillMarkList();
    }
    m_window.RebuildAlertBuckets();
    m_window.RebuildMarkMarkers();
    m_model.requests().alertRebuild = m_model.requests().repaint = false;
    m_window.RedrawChart();
    m_model.span().refreshing = false;
    m_sync.NotifyRefreshed(false);
    m_shell.surface().repaint();
}

void ChartDisplayOptions::OnDisplaySettingClose()
{
    if (m_displaySetting->isVisible()) {
        m_options = m_displaySetting->ReadOptions();
        m_displaySetting->hide();
        m_sync.NotifyFrame(SyncDisplaySettingClosed);
    }
    SaveDisplayOptions();
    m_shell.controls().channelList()->setFocus();
}
