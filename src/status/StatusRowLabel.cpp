#include "status/StatusRowLabel.h"

#include "status/ChannelFeed.h"
#include "status/QKBBaseForm.h"
#include "status/StatusRowBinding.h"
#include "status/StatusConversions.h"
#include "status/StatusPartners.h"

namespace {

// One shared string, so that a row showing it is known by identity.
const QString& sleepText()
{
    static const QString text = QStringLiteral("SLEEP");
    return text;
}

} // namespace

void StatusRowLabel::setStateText(const QString& text)
{
    m_stateText = text;
    if (m_context.feed)
        m_context.feed->AnnounceStateText(m_binding.channelId(), text);
}

// The device list hears of a state text only when it changed; an equal one
// is shared, so the next status compares nothing.
void StatusRowLabel::showStateText(const QString& text)
{
    if (m_stateText.isSharedWith(text))
        return;
    if (m_stateText == text)
        m_stateText = text;
    else
        setStateText(text);
}

void StatusRowLabel::bind(const ChannelLabel& label, bool showAgain)
{
    if (label.text != m_text)
        ++m_revision;
    m_text = m_previous = label.text;
    m_nameFlag = label.nameFlag;
    setStateText(m_text);
    m_changed = showAgain;
}

void StatusRowLabel::set(const QString& text)
{
    if (text != m_text)
        ++m_revision;
    m_text = m_previous = text;
    setStateText(text);
}

void StatusRowLabel::update(const ChannelLabel& label)
{
    // Most statuses bring the label they brought before, shared with it.
    if (!m_text.isSharedWith(label.text))
        m_text = label.text;
    m_nameFlag = label.nameFlag;
    // Strings that share their text are equal without a comparison; an equal
    // text is shared from then on, so the next status compares nothing.
    if (!m_text.isSharedWith(m_previous)) {
        if (m_text != m_previous) {
            m_changed = true;
            ++m_revision;
        }
        m_previous = m_text;
    }
    if (m_nameFlag) {
        const CQKBBaseForm* visible = m_context.pages ? m_context.pages->GetPage(m_context.pages->VisiblePageIndex())
                                                      : nullptr;
        const bool phaseOn = visible && visible->blinkPhase1000();
        if (phaseOn)
            showStateText(m_text);
        else
            showStateText(sleepText());
        m_stateTextSpecial = true;
    } else if (m_changed || m_stateTextSpecial) {
        setStateText(m_text);
        m_stateTextSpecial = false;
    }
    m_changed = false;
}
