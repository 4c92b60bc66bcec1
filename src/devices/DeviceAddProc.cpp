/*
 * Shows the progress of one device's check and stays open at its end. Begin hands the address and
 * slots to the check machine, whose text hook updates the label and whose end callback reaches
 * ended. There a cancel closes the dialog as rejected, while other codes bring up the button that
 * closes it as accepted.
 */
#include "devices/DeviceAddProc.h"

#include <QLabel>
#include <QPushButton>

CDeviceAddProc::CDeviceAddProc(DeviceFrame& frame, std::uint32_t address, const BaseUnitRecord* workingCopy,
                               QWidget* parent)
    : DeviceProcessDialog(QStringLiteral("Add a new device"), parent),
      m_sequence(frame, CheckVariant::AddCheck(), [this](int code) { ended(code); }), m_address(address)
{
    // Copied, so the check does not depend on the caller's record staying alive.
    if (workingCopy)
        m_workingCopy = *workingCopy;
    m_sequence.SetTextHook([this](const QString& t) { m_text->setText(t); });
    setObjectName(QString::number(kTemplateId));
    m_text = makeText(kTextId, QRect(22, 18, 340, 36));
    m_complete = new QPushButton(QStringLiteral("COMPLETE"), this);
    m_complete->setObjectName(QStringLiteral("1"));
    m_complete->setGeometry(137, 77, 100, 26);
    m_complete->setEnabled(false);
    m_complete->hide();
    connect(m_complete, &QPushButton::clicked, this, [this] { Finish(QDialog::Accepted); });
}

QString CDeviceAddProc::text() const
{
    return m_text->text();
}

void CDeviceAddProc::Begin()
{
    m_sequence.StartOne(m_address, m_workingCopy ? &*m_workingCopy : nullptr);
}

void CDeviceAddProc::ended(int code)
{
    if (code == DeviceCheckMachine::kIdCancel) {
        Finish(QDialog::Rejected);
        return;
    }
    // The operator closes it.
    m_complete->show();
    m_complete->setEnabled(true);
    m_complete->setFocus();
}
