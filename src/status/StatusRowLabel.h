#pragma once
// A status row's label: the channel's label text, whether it is the
// transmitter's own name (shown blinking with "SLEEP"), and the state text
// the device list shows for the channel, which follows both.
#include "status/ChannelLabelCache.h"

#include <QString>

class StatusRowBinding;
struct ChannelLabel;
struct StatusContext;

class StatusRowLabel {
public:
    StatusRowLabel(const StatusRowBinding& binding, const StatusContext& context) : m_binding(binding), m_context(context) {}

    const QString& text() const { return m_text; }
    bool nameFlag() const { return m_nameFlag; }
    // Counts the text's changes: a status compares a number, not the text.
    unsigned revision() const { return m_revision; }

    // The label of a newly bound channel, shown in the device list at once;
    // `showAgain` shows it there again with the next status.
    void bind(const ChannelLabel& label, bool showAgain);
    // A label given from outside (a rename), shown at once.
    void set(const QString& text);
    // The label a status gives; the device list follows a change and the
    // "SLEEP" blink of the visible page.
    void update(const ChannelLabel& label);
    // The same with the label a status of the channel gives.
    void update(ChannelRecord& channel, bool online) { update(m_statusLabel.get(channel, online)); }

private:
    void setStateText(const QString& text);
    void showStateText(const QString& text);

    const StatusRowBinding& m_binding;
    const StatusContext& m_context;
    QString m_text;
    QString m_previous;
    QString m_stateText;
    unsigned m_revision = 0;
    bool m_nameFlag = false;
    bool m_changed = false;
    bool m_stateTextSpecial = false; // the device list shows "SLEEP" or a blink phase of it
    ChannelLabelCache m_statusLabel;
};
