#include "status/StatusRowMuteButton.h"

#include "config/Config.h"
#include "controls/ThemeButton.h"
#include "model/DeviceRecords.h"
#include "model/FirmwareGates.h"
#include "status/ChannelFeed.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusMessages.h"
#include "status/StatusPartners.h"

void StatusRowMuteButton::update(const ReceiverRecord& rx, const ChannelRecord& ch)
{
    if (!m_button) {
        // On the page's button layer, over its row: the page paints the rows,
        // Qt the buttons.
        m_at = QPoint(0, 2);
        m_button = new CThemeButton(&m_page.buttonLayer(), kIdMuteButton, QRect(m_row.pos() + m_at, QSize(22, 22)));
        QObject::connect(m_button, &QAbstractButton::clicked, &m_row, [row = &m_row] { row->OnMuteButton(); });
        m_page.scroller().keepBarsOnTop();
        m_button->show();
        m_enabled = true;
    }
    const std::uint8_t mute = ch.channelStatus.afOutput;
    m_showsMute = mute == kAfMuted || (m_showsMute && mute != kAfUnmuted);
    // Loading the image reads a file: only when it changes (rows repaint 20 times a second).
    const int image = mute == kAfMuted ? kImageMute : mute == kAfUnmuted ? kImageUnmute : m_image;
    if (image != m_image) {
        m_image = image;
        m_button->SetBitmap(image);
        m_button->SetToolTipText(image == kImageMute ? QStringLiteral("Mute") : QStringLiteral("Unmute"));
    }
    setEnabled(IsAfOutputSupported(&rx) && (g_otherDisplaySetting & 1) && g_settingLockOn != 1);
}

void StatusRowMuteButton::setEnabled(bool enabled)
{
    if (m_button && enabled != m_enabled) {
        m_enabled = enabled;
        m_button->setEnabled(enabled);
    }
}

void StatusRowMuteButton::moveTo(const QPoint& at)
{
    // Any move, even to where it stands, makes Qt work out the page's opaque children again.
    if (m_button && at != m_at) {
        m_at = at;
        followRow();
    }
}

void StatusRowMuteButton::followRow()
{
    if (m_button)
        m_button->move(m_row.pos() + m_at);
}

void StatusRowMuteButton::remove()
{
    delete m_button;
    m_button = nullptr;
    m_image = -1;
}

void StatusRowMuteButton::sendToPropertyList(const QString& text) const
{
    if (m_context.feed)
        m_context.feed->AnnounceAfOutput({m_row.binding().channelId(), m_row.rowIndex(), text});
}
