#pragma once
// A status page's selection: which bound rows are selected, the anchor of a
// range, and what it announces of them to the panes that follow it.
#include "platform/MessageTarget.h"

#include <cstdint>
#include <optional>

class CQKBBaseForm;
class CQKBForm;
struct StatusContext;

class StatusPageSelection {
public:
    StatusPageSelection(CQKBBaseForm& page, const StatusContext& context) : m_page(page), m_context(context) {}

    bool HasSelection() const;
    int CountSelected() const;
    bool IsRowSelected(int index) const;
    int anchor() const { return m_anchor; }
    void setAnchor(int index) { m_anchor = index; }

    // The whole selection (type 3 for a user selection, 6 for a range step).
    void PublishSelection(int type);
    // One row's change.
    void PublishRow(const CQKBForm& row, int type);
    // The selection is gone (its rows removed).
    void PublishCleared();
    // A row's menu opens on a row that is not selected: the other lists and
    // the viewer drop their selection first.
    void PublishMenuClear();

    void clear();
    void clearAndPublish();
    // Selects from the anchor to the row (shift and a click), each row's
    // change published; the lists scroll to the row first.
    void extendTo(CQKBForm& row);
    // Another pane selected, deselected or scrolled to a channel.
    void OnSelectionSync(int type, std::int32_t channelId);

    // The row takes the keyboard focus (which selects nothing).
    void takeFocus(CQKBForm& row);

    platform::Handle propertyListHandle() const;

private:
    void selectRange(CQKBForm& row);
    // What the operator did here, on the frame's selection feed.
    void announce(int type, std::int32_t channelId, std::optional<int> row, bool single = false, bool queued = true);

    CQKBBaseForm& m_page;
    const StatusContext& m_context;
    int m_anchor = -1;
};
