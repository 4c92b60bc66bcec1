#pragma once
// A status page's selection: which bound rows are selected, the anchor of a
// range, and what the device list, the property list, the simple status
// viewer and the RF chart recorder are told of it.
#include "platform/MessageTarget.h"

#include <cstdint>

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

    // The row takes the keyboard focus without selecting or publishing.
    void takeFocus(CQKBForm& row);
    // True once for the row given the focus by takeFocus.
    bool consumeQuietFocus(const CQKBForm& row);

    platform::Handle propertyListHandle() const;

private:
    void selectRange(CQKBForm& row);
    platform::Handle deviceListHandle() const;
    platform::Handle simpleViewerHandle() const;
    platform::Handle recorderHandle() const;
    void notify(platform::Handle to, bool post, int type, std::int64_t key);

    CQKBBaseForm& m_page;
    const StatusContext& m_context;
    int m_anchor = -1;
    const CQKBForm* m_quietFocus = nullptr;
};
