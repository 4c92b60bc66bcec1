// The display options of a chart: loading and saving them, and their dialog.
#include "rfchart/ChartDisplayOptions.h"

#include "config/Config.h"
#include "controls/ThemeButton.h"
#include "devices/ProcedureFlags.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"
#include "rfchart/ChartFormControls.h"
#include "rfchart/ChartModel.h"
#include "rfchart/ChartShell.h"
#include "rfchart/ChartSync.h"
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
    // Reads the words held in memory, not the configuration file. Each mode keeps its own word,
    // and a mode other than LiveMode takes the second one.
    m_options = DisplayOptions::fromWord(m_model.mode() == ChartModel::LiveMode ? g_zuRadavOrevizeItems
                                                                                : g_reDodevEduvadadItems);
}

// The packed word goes both to the global that LoadDisplayOptions reads and to the configuration,
// so a later load in the same run already sees the change.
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

// The dialog must have been set with SetDisplaySettingDialog. It is filled from the current
// options at each opening.
void ChartDisplayOptions::OpenDisplaySettings()
{
    const auto words = m_options.toWords();
    m_displaySetting->Init(m_model.mode(), words[0], words[1], words[2]);
    m_displaySetting->show();
    m_displaySetting->raise();
}

// Applies one change from the dialog. The low byte of the code picks the option: some options take
// the value whole, cut to eight bits, while the curve and branch options hold one bit per code.
// Code 8 with value 1, for example, is bit 8 - 7 = 1 of MaxBranches and sets 0x02; value 0 clears
// that bit and leaves the others.
void ChartDisplayOptions::OnDisplaySettingChanged(int code, int value)
{
    const auto v = std::uint8_t(value);
    const auto setBit = [&](int byte, int bit) {
        if (value)
            m_options[byte] = std::uint8_t(m_options[byte] | (1u << bit));
        else
            m_options[byte] = std::uint8_t(m_options[byte] & ~(1u << bit));
    };
    int option = -1;
    switch (code & 0xFF) {
    case 0:
    case 5: option = DisplayOptions::View; break;
    case 2:
    case 3:
    case 4: option = DisplayOptions::OverviewCurves; break;
    case 6:
    case 10: option = DisplayOptions::DetailCurveSet; break;
    case 7:
    case 8:
    case 9: option = DisplayOptions::MaxBranches; break;
    case 11:
    case 12:
    case 13: option = DisplayOptions::MinBranches; break;
    case 14: option = DisplayOptions::Ql; break;
    case 15: option = DisplayOptions::TimeLabels; break;
    case 16: option = DisplayOptions::AlertList; break;
    case 17: option = DisplayOptions::MarkList; break;
    case 18: option = DisplayOptions::MarkHoldRow; break;
    case 19: option = DisplayOptions::GraphLegends; break;
    // An unknown code leaves before the signal, so neither this chart nor its sub charts hear of
    // it.
    default: return;
    }
    switch (option) {
    case DisplayOptions::OverviewCurves: setBit(option, (code & 0xFF) - 2); break;
    case DisplayOptions::MaxBranches: setBit(option, (code & 0xFF) - 7); break;
    case DisplayOptions::MinBranches: setBit(option, (code & 0xFF) - 11); break;
    default: m_options[option] = v; break;
    }
    // The lists, the layout and the plot follow; the plot is drawn again with the new options.
    emit m_model.displayOptionChanged(option);
    // Only the main chart passes the change on. Sub charts get the code unmasked, with the same
    // value.
    if (m_model.isMainChart()) {
        for (platform::Handle sub : m_sync.subCharts())
            if (sub != platform::kNoHandle)
                platform::sendMessage(sub, WM_SR_DISPSET_CHANGED(), platform::WParam(code), value);
        if ((code & 0xFF) == 15)
            m_sync.NotifyFrame(SyncHeaderTexts);
    }
}

// The options are read back only from a visible dialog, and before it is hidden. With the dialog
// already hidden, m_options stands as it is; it is saved either way.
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
