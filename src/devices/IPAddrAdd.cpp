/*
 * Shows a small modal dialog with one address field and hands the entry back through m_address.
 * The caller sets m_address before opening; showEvent copies it into the field, and accept copies
 * it back once the entry is valid. The protected constructor builds the whole dialog, so a derived
 * one differs only in ids and texts. The panel painting is a free function that other dialogs can
 * call.
 */
#include "devices/IPAddrAdd.h"

#include "controls/DarkTheme.h"
#include "controls/IpAddressEdit.h"
#include "devices/AddressValidation.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

CIPAddrAdd::CIPAddrAdd(QWidget* parent)
    : CIPAddrAdd(parent, kTemplateId, QStringLiteral("Add IP Address"), 1406, QStringLiteral("OK"))
{
}

CIPAddrAdd::CIPAddrAdd(QWidget* parent, int templateId, const QString& caption, int staticId, const QString& okText)
    : QDialog(parent)
{
    // The numeric ids serve as object names, so widgets can be found by id with findChild.
    setObjectName(QString::number(templateId));
    setWindowTitle(caption);
    setFixedSize(kSize);
    auto* label = new QLabel(QStringLiteral("IP Address"), this);
    label->setObjectName(QString::number(staticId));
    label->setGeometry(24, 26, 60, 15);
    label->setStyleSheet(QStringLiteral("color: rgb(215,215,215); background: transparent;"));
    m_field = new IpAddressEdit(this, kAddressId);
    m_field->setGeometry(89, 20, 210, 26);
    m_ok = new QPushButton(okText, this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setGeometry(58, 73, 100, 26);
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(165, 73, 100, 26);
    connect(m_ok, &QPushButton::clicked, this, &CIPAddrAdd::accept);
    connect(cancel, &QPushButton::clicked, this, &CIPAddrAdd::reject);
}

void CIPAddrAdd::showEvent(QShowEvent* event)
{
    // Each show overwrites the field, so a start value belongs in m_address, not in the field.
    m_field->SetAddress(m_address);
    QDialog::showEvent(event);
}

void CIPAddrAdd::accept()
{
    // Both dialogs share the add dialog's captions; the blank entry keeps the device add's.
    const AddressValidation v = ValidateAddressField(
        *m_field, AddressCheckOptions{QStringLiteral("Add IP Address"), QStringLiteral("Add a new device"), nullptr, {}});
    // An invalid entry leaves the dialog open and m_address unchanged.
    if (!v.valid)
        return;
    m_address = m_field->address();
    QDialog::accept();
}

void CIPAddrAdd::paintEvent(QPaintEvent*)
{
    paintOmitDialogPanel(*this);
}

void paintOmitDialogPanel(QWidget& dialog)
{
    // Painting on a widget is allowed only during its paint event, so call this from there.
    QPainter p(&dialog);
    const QRect r = dialog.rect();
    theme::fillDialogClient(p, r);
    // At 330 by 148 the frame runs from (6, 6) to (322, 140), and the panel fills (7, 7) to (321,
    // 139) just inside it.
    const QRect frame = r.adjusted(6, 6, -7, -7);
    p.setPen(QColor(62, 62, 62));
    p.drawLine(frame.topLeft(), frame.topRight());
    p.drawLine(frame.topLeft(), frame.bottomLeft());
    p.setPen(QColor(22, 22, 22));
    // Drawn after the light edges, so the dark lines take the two corners they share.
    p.drawLine(frame.bottomLeft(), frame.bottomRight());
    p.drawLine(frame.topRight(), frame.bottomRight());
    p.fillRect(r.adjusted(7, 7, -8, -8), theme::kBackground);
}
