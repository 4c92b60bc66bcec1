#pragma once
// A status row's AF mute button: made when the row first shows it (on the
// page's button layer, over the row), its image
// following the channel's AF output, enabled only where the receiver can
// switch it and the settings are not locked.
#include <QPoint>
#include <QString>

#include <cstdint>

class CQKBBaseForm;
class CQKBForm;
class CThemeButton;
struct ChannelRecord;
struct ReceiverRecord;
struct StatusContext;

class StatusRowMuteButton {
public:
    StatusRowMuteButton(CQKBForm& row, CQKBBaseForm& page, const StatusContext& context)
        : m_row(row), m_page(page), m_context(context)
    {
    }

    // Null until the row first shows the button.
    CThemeButton* button() const { return m_button; }
    // Shows the channel's mute state; makes the button when there is none.
    void update(const ReceiverRecord& rx, const ChannelRecord& ch);
    void remove();
    // The row asks these at every paint: the button's widget is touched only
    // for a change, since reading it costs a paint more than the row's meters.
    void setEnabled(bool enabled);
    // Where in its row the button stands; it follows the row when the page scrolls.
    void moveTo(const QPoint& at);
    void followRow();
    // The button shows "mute" (also while the output is neither muted nor unmuted).
    bool showsMute() const { return m_showsMute; }
    // The row's AF output cell in the property list takes `text`: announced on the feed.
    void sendToPropertyList(const QString& text) const;

private:
    CQKBForm& m_row;
    CQKBBaseForm& m_page;
    const StatusContext& m_context;
    CThemeButton* m_button = nullptr;
    bool m_showsMute = false;
    int m_image = -1; // the image the button shows
    bool m_enabled = true;
    QPoint m_at;
};
