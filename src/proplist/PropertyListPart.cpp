/*
 * Builds a list part from the form, taking its state, context and grid.
 */
#include "proplist/PropertyListPart.h"

#include "proplist/SettingTableForm.h"

PropertyListPart::PropertyListPart(CSettingTableForm& form)
    : m_form(form), m_state(form.state()), m_context(form.context()), m_grid(form.grid())
{
}

RowCells& PropertyListPart::cells() const { return m_form.cells(); }
