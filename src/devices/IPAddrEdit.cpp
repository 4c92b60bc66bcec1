/*
 * Reuses the add dialog unchanged except for its ids, caption and button text.
 */
#include "devices/IPAddrEdit.h"

CIPAddrEdit::CIPAddrEdit(QWidget* parent)
    : CIPAddrAdd(parent, kTemplateId, QStringLiteral("Edit IP Address"), 1407, QStringLiteral("Apply"))
{
}
