/*
 * Prompts for a name of limited length and hands it to the caller through a reference, which must
 * outlive the dialog.
 */
#include "fileviews/Custom_ExportName.h"

#include "controls/CustomEdit.h"

#include <QPushButton>

CCustom_ExportName::CCustom_ExportName(const QString& caption, QString& target, QWidget* parent)
    : CustomToolDialog(231, caption, QSize(300, 136), parent), m_target(target)
{
    addContentAndButtonPanels();
    addStatic(1807, QStringLiteral("Please enter the Custom Name."), QRect(18, 16, 260, 16));
    addStatic(1808, QStringLiteral("Custom Name"), QRect(18, 46, 90, 22));
    m_name = new CCustomEdit(this, 1821);
    m_name->setGeometry(112, 44, 120, 24);
    m_name->SetRestricted(true);
    m_name->SetMargins(0, 0, 2, 2);
    m_name->setMaxLength(kMaxNameLength);
    QPushButton* ok = addBottomButton(1, QStringLiteral("OK"), 236);
    ok->setDefault(true);
    // addButton turned auto-default off. OK gets it back, since the AsDefault filter leaves Enter
    // to QDialog and its default button.
    ok->setAutoDefault(true);
    QPushButton* cancel = addBottomButton(2, QStringLiteral("Cancel"), 124);
    connect(ok, &QPushButton::clicked, this, &CCustom_ExportName::accept);
    connect(cancel, &QPushButton::clicked, this, &CCustom_ExportName::reject);
    installKeyFilter(EnterKey::AsDefault);
    m_name->setFocus();
}

void CCustom_ExportName::accept()
{
    // The target is written only on this path, so Cancel leaves the caller's string as it was. An
    // empty name is accepted.
    m_target = m_name->text().left(kMaxNameLength);
    QDialog::accept();
}
