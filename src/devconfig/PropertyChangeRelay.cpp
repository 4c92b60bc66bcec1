/*
 * Turns a changed setting into the calls and messages that bring the rest of the program up to
 * date. An offline change arrives as a channel number and a change code, and the two decide which
 * panes are refilled and which windows are told. A new GP/CH is looked up in the records,
 * formatted by the shell and split into the two texts of a transmitter pane. The relay holds
 * references to the context, target and window, so these must outlive it, and it reads names and
 * bands from the records, so a record must hold the new value before the relay is called.
 */
#include "devconfig/PropertyChangeRelay.h"

#include "config/Config.h"
#include "controls/PaneMessages.h"
#include "devconfig/ChannelPane.h"
#include "devconfig/Property_RUV.h"
#include "devconfig/PropertyWindowTarget.h"
#include "devconfig/QKVProPertyDlg.h"
#include "devconfig/UtilForm.h"
#include "devconfig/ZQConfigForm.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "link/SocketMessages.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"

#include <initializer_list>

PropertyChangeRelay::PropertyChangeRelay(const PropertyWindowContext& context, const PropertyWindowTarget& target,
                                         CQKVProPertyDlg& window)
    : m_context(context), m_target(target), m_window(window)
{
}

void PropertyChangeRelay::sendChannelStatus(std::int32_t id)
{
    platform::sendMessage(m_context.propertyList, WM_REFRESH_CHANNEL, platform::WParam(id), 0);
}

void PropertyChangeRelay::sendGpChToStatus(std::int32_t id)
{
    platform::sendMessage(m_context.statusViewer, linkmsg::WM_GPCH_CHANGED, m_target.address(), id);
}

// Returns at once while online. Several blocks can run for one code: kBand, for example, refills
// the channel panes, then tells the status viewer, then repaints, then refreshes the property
// list.
void PropertyChangeRelay::OnOfflineSettingChanged(int w, int k)
{
    if (m_context.frame->IsOnline())
        return;
    CDataManager* data = m_context.frame->GetDataManager();
    ReceiverRecord* rx = data->Devices().FindReceiver(m_target.address());
    // These four codes can change which bands, groups and channels are on offer, so they share the
    // refill of the channel panes and the status viewer update below.
    const bool bandChange = k == change::kReceiverType || k == change::kDestination || k == change::kBandBlock
                            || k == change::kBand;
    const auto preview = [this] {
        platform::sendMessage(m_context.recorderForm, WM_DISPLAY_SETTING_PREVIEW, 0,
                              g_displaySettings.zuRadavOrevize);
    };
    if (bandChange && !m_target.noReceiver())
        for (ChannelPane* c : {m_window.channelPane(0), m_window.channelPane(1)}) {
            // The lock state is set last, after the pane has been refreshed and its lists rebuilt.
            c->Refresh();
            c->RebuildLists();
            c->SetLockState(m_window.locked());
        }
    if (k == change::kReceiverName && m_window.utility()) {
        m_context.shell->SetReceiverLabel(m_target.address(), m_window.utility()->nameText());
        preview();
    }
    if (k == change::kBaseUnitName && m_window.baseUnitPane() && m_target.baseUnit()) {
        m_context.shell->SetBaseUnitLabel(m_target.baseUnit(), m_window.baseUnitPane()->GetTitleText());
        preview();
    }
    if (k == change::kTransmitterName) {
        preview();
        if ((w == 1 || w == 2) && rx) {
            const std::int32_t id = m_target.channelId(w - 1);
            if (ChannelRecord* ch = data->Devices().FindChannel(id)) {
                // The name is taken from the channel record, not from the pane that sent the
                // change, so both the transmitter pane and the device tree show what was stored.
                const QString name = platform::ansiFieldToString(ch->transmitterSettings.transmitterName);
                if (m_window.transmitterPane(w - 1))
                    m_window.transmitterPane(w - 1)->SetTransmitterName(name);
                m_context.shell->SetChannelLabel(id, name);
            }
        }
    }
    if ((bandChange || k == change::kGpCh) && rx) {
        // Only a new destination or band block refills the band combo here; kReceiverType and
        // kBand pass by.
        if (m_window.utility() && m_window.utility()->receiverType() != 0 && (k == change::kDestination || k == change::kBandBlock))
            for (ChannelPane* c : {m_window.channelPane(0), m_window.channelPane(1)})
                if (c)
                    c->FillBandCombo(rx->destinationCode, rx->receiverBlock.bandBlock);
        if (w == 1 || w == 2) {
            sendGpChToStatus(m_target.channelId(w - 1));
        } else {
            // With w 0 the change concerns the whole receiver, so both of its channels are
            // reported.
            sendGpChToStatus(m_target.channelId(0));
            sendGpChToStatus(m_target.channelId(1));
        }
        platform::sendMessage(m_context.statusViewer, WM_ONLINE_STATE_CHANGED, 0, 0);
        platform::sendMessage(m_context.statusViewer, WM_REDRAW_STATUS, 0, 0);
    }
    if (w == 1 || w == 2) {
        if (m_window.transmitterPane(w - 1))
            m_window.transmitterPane(w - 1)->repaint();
    } else if (!m_target.noReceiver()) {
        for (CProperty_RUV* t : {m_window.transmitterPane(0), m_window.transmitterPane(1)})
            if (t)
                t->repaint();
    }
    if (k == change::kAfOutput || k == change::kRfPower)
        platform::sendMessage(m_context.statusViewer, WM_REDRAW_STATUS, 0, 0);
    if (w == 1 || w == 2) {
        sendChannelStatus(m_target.channelId(w - 1));
    } else if (k >= change::kFirstBaseUnitSetting && k <= change::kLastBaseUnitSetting) {
        // Codes 2 to 13 with w 0 belong to the base unit, so both channels of the receiver in each
        // used slot are refreshed, not just those of the slot on show. Code 14 and above fall to
        // the last branch and refresh the target's own pair.
        const BaseUnitRecord* unit = data->Devices().FindBaseUnit(m_target.baseUnit());
        if (unit && !m_target.noReceiver())
            for (int i = 0; i < 3; ++i)
                if (unit->slotUsed[i] == 1)
                    if (const ReceiverRecord* slotRx = data->Devices().FindReceiver(unit->slotAddresses[i])) {
                        sendChannelStatus(slotRx->channelIds[0]);
                        sendChannelStatus(slotRx->channelIds[1]);
                    }
    } else {
        sendChannelStatus(m_target.channelId(0));
        sendChannelStatus(m_target.channelId(1));
    }
}

void PropertyChangeRelay::OnGpChChanged(std::uint32_t address, std::int32_t channelId)
{
    if (m_target.noReceiver())
        return;
    CDataManager* data = m_context.frame->GetDataManager();
    const ReceiverRecord* rx = data->Devices().FindReceiver(address);
    const ChannelRecord* ch = data->Devices().FindChannel(channelId);
    if (!rx || !ch)
        return;
    // Models with a unit band keep one band for the whole receiver; the others keep it per
    // channel.
    const int band = hasUnitBand(rx->modelCode) ? rx->receiverBlock.band : ch->channelStatus.band;
    const QString label = m_context.shell->FormatGpChLabel(rx->destinationCode, band, ch->channelStatus.group,
                                                           ch->channelStatus.channelNumber);
    if (label.isEmpty()) {
        if (CProperty_RUV* t = m_window.transmitterPane(channelId % 2 == 0 ? 0 : 1))
            t->SetGpChTexts({}, {});
        return;
    }
    const int tilde = label.indexOf(QLatin1Char('~'));
    // The first transmitter pane is used when it shows this channel, otherwise the second.
    const int c = m_window.transmitterPane(0) && m_window.transmitterPane(0)->channelId() == channelId ? 0 : 1;
    // The label carries both texts around a tilde: "A~B" gives "A" and "B", while a label without
    // a tilde becomes the first text and leaves the second empty.
    if (m_window.transmitterPane(c))
        m_window.transmitterPane(c)->SetGpChTexts(tilde < 0 ? label : label.left(tilde), tilde < 0 ? QString() : label.mid(tilde + 1));
    m_window.channelPane(c)->ShowGpChLabels(rx->destinationCode);
    // SetGpChTexts only stores the texts. This message makes the pane read its channel record
    // again and repaint.
    if (m_window.transmitterPane(c))
        platform::sendMessage(m_window.transmitterPane(c)->handle(), WM_RELOAD_CHANNEL_TEXTS, m_target.address(), channelId);
}

void PropertyChangeRelay::OnTransmitterTypeChanged(int channel)
{
    // Channel 1 maps to pane 0 and channel 2 to pane 1; other numbers are ignored.
    if (!m_target.noReceiver() && (channel == 1 || channel == 2))
        m_window.channelPane(channel - 1)->ReloadTransmitterSection();
}
