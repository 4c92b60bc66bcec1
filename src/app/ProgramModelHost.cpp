/*
 * Gives the model its view of the running program: modes and region are read from the shell
 * globals at each call, while receiver state, panes and display settings are reached through the
 * frame. Until setFrame supplies one, link and custom-setting questions get the ModelHost answer,
 * and the analyzer and display calls do nothing. The methods can be const because what they change
 * are globals and other windows, not this object.
 */
#include "app/ProgramModelHost.h"

#include "app/MainFrame.h"
#include "link/MSocketManager.h"

#include "model/GpChDisplaySetting.h"
#include "app/PaneIds.h"
#include "app/ShellGlobals.h"
#include "chplan/ChannelPlanAdviserModel.h"
#include "config/Config.h"
#include "controls/MessageBox.h"
#include "model/ChpDbError.h"
#include "model/DataManager.h"
#include "platform/Paths.h"
#include "spectrum/SpectrumAnalyzerForm.h"

int ProgramModelHost::location() const { return g_location; }
bool ProgramModelHost::online() const { return g_online != 0; }
bool ProgramModelHost::loadingSettings() const { return g_loadingSettings != 0; }
bool ProgramModelHost::customPlanActive() const { return g_customPlanActive != 0; }

bool ProgramModelHost::isReceiverDisconnected(std::uint32_t address) const
{
    // The qualified call runs the base version directly; a plain one would come back here and
    // recurse without end.
    return m_frame ? m_frame->devices().IsReceiverDisconnected(address) : ModelHost::isReceiverDisconnected(address);
}

// The socket window's copy of the custom-setting check, taken at every successful exchange.
bool ProgramModelHost::customSettingState(std::uint32_t address) const
{
    if (!m_frame)
        return ModelHost::customSettingState(address);
    const CMSocketManager* sockets = m_frame->devices().GetSocketManager();
    const CMMSocket* socket = sockets ? sockets->FindReceiverSocket(address) : nullptr;
    // With a frame but no socket manager, or no socket for the address, the answer is a plain
    // false and not the base class's.
    return socket && socket->customSettingConfirmed();
}

int ProgramModelHost::messageBox(const QString& text, const QString& caption, int iconStyle, int buttonSet) const
{
    return ShowMessageBox(text, caption, iconStyle, buttonSet);
}

void ProgramModelHost::databaseError(const platform::DatabaseError& error) const
{
    ShowMessageBox(ChpDbErrorText(error), QStringLiteral("Dezodazizevedar"), MsgIconError, MsgButtonsOk);
}

void ProgramModelHost::analyzerSpectrumChanged() const
{
    CDataManager* data = m_frame ? m_frame->devices().GetDataManager() : nullptr;
    if (!data)
        return;
    // The scratch database lives only for this call. Both kinds are reset before the rebuild is
    // given it, and the pane is messaged last so that it picks up the finished lists.
    CpaParameterDatabase scratch(m_frame->channelPlan().GetCpaPresetDatabase(), &data->ChannelPlan(),
                                 {platform::programFolder(), g_cpaTargetDbPath, g_cpaTvChannelDbPath, g_cpaScanDbPath,
                                  g_location},
                                 *this);
    scratch.Reset(CpaParameterKind::TargetBand);
    scratch.Reset(CpaParameterKind::TvChannel);
    RebuildStoredChannelLists(g_cpaConfig, scratch, m_frame->channelPlan().GetCpaPresetDatabase());
    // The analyzer takes the configuration and its own saved state back.
    platform::sendMessage(m_frame->paneServices().PaneHandle(pane::SpectrumAnalyzer),
                          analyzermsg::WM_CPA_SPECTRUM_CHANGED, 0, 1);
}

void ProgramModelHost::takeAnalyzerSnapshot() const
{
    if (m_frame)
        platform::sendMessage(m_frame->paneServices().PaneHandle(pane::SpectrumAnalyzer), WM_SA_SETTINGS_SNAPSHOT);
}

void ProgramModelHost::setGpChDisplay(bool onlyRecommended) const
{
    if (GpChDisplaySetting* display = m_frame ? m_frame->channelPlan().GetGpChDisplaySet() : nullptr)
        display->SetEnabled(onlyRecommended ? 1 : 0);
}
