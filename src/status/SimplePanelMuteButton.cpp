/*
 * Keeps one real button widget in step with a panel that is only painted. The first update of a
 * bound panel that has the button creates it; later ones compare position, picture, enabling and
 * visibility with the values last set and touch the widget only where they differ. So each method
 * that moves or hides the button must also write the stored value.
 */
#include "status/SimplePanelMuteButton.h"

#include "config/Config.h"
#include "model/DataManager.h"
#include "model/FirmwareGates.h"
#include "status/SimplePanelBinding.h"
#include "status/StatusMessages.h"
#include "status/StatusRowLayout.h"

#include <QPainter>

SimplePanelMuteButton::SimplePanelMuteButton(QWidget* host, std::function<void()> pressed)
    : m_host(host), m_pressed(std::move(pressed))
{
}

SimplePanelMuteButton::~SimplePanelMuteButton()
{
    // The QPointer is null if the button was destroyed earlier, so it is not deleted twice.
    delete m_button.data();
}

bool SimplePanelMuteButton::update(const SimplePanelGeometry& g, const QPoint& origin,
                                   const SimplePanelBinding& binding, bool shown)
{
    const ChannelRecord* ch = binding.channel();
    const ReceiverRecord* rx = binding.receiver();
    if (!g.shows(kSsvMuteButton) || !binding.isBound() || !ch || !rx) {
        hide();
        return false;
    }
    const int s = g.scale();
    if (!m_button) {
        m_button = new CThemeButton(m_host, kIdMuteButton, QRect(0, 2, 22, 21));
        m_button->SetToolTipText(QStringLiteral("Unmute"));
        // The lambda uses `this`; the connection ends with the button, which the destructor
        // deletes.
        QObject::connect(m_button, &QAbstractButton::clicked, m_button, [this] { m_pressed(); });
        m_geometry = m_button->geometry();
        m_enabled = true;
        m_visible = false;
    }
    if (const QRect at = g.muteButtonRect().translated(origin); at != m_geometry) {
        m_geometry = at;
        m_button->setGeometry(at);
    }
    const bool muted = ch->channelStatus.afOutput == kAfMuted;
    const int image = s == 2 ? (muted ? 275 : 273) : (muted ? 276 : 274);
    if (image != m_image) {
        m_image = image;
        m_button->SetBitmap(image);
        m_button->SetToolTipText(muted ? QStringLiteral("Mute") : QStringLiteral("Unmute"));
    }
    // Only the lowest bit of the setting counts: 3 enables a supported receiver's button, 2 does
    // not.
    if (const bool enabled = IsAfOutputSupported(rx) && (g_otherDisplaySetting & 1); enabled != m_enabled) {
        m_enabled = enabled;
        m_button->setEnabled(enabled);
    }
    if (const bool visible = shown && m_host; visible != m_visible) {
        m_visible = visible;
        m_button->setVisible(visible);
    }
    return true;
}

void SimplePanelMuteButton::move(const QPoint& to)
{
    if (m_button) {
        m_geometry.moveTopLeft(to);
        m_button->move(to);
    }
}

void SimplePanelMuteButton::hide()
{
    if (m_button) {
        // Without this the next update would take the button for visible and not show it again.
        m_visible = false;
        m_button->hide();
    }
}

void SimplePanelMuteButton::render(QPainter& p, const QPoint& at) const
{
    if (m_button)
        m_button->render(&p, at, QRegion(), QWidget::DrawChildren);
}
