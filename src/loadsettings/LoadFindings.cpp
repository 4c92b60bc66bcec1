#include "loadsettings/LoadFindings.h"

#include "controls/IpAddressEdit.h"

#include <QLoggingCategory>
#include <QtEndian>

Q_DECLARE_LOGGING_CATEGORY(lcLoad)

void LoadFindings::AppendFailure(std::uint32_t address, const char* label)
{
    // Only the address and the transaction's name: never a setting's value.
    m_failures += IpAddressEdit::toDotted(qFromBigEndian(address)) + QStringLiteral("TCP ERROR : ")
                  + QLatin1String(label) + QStringLiteral(" \n");
    qCDebug(lcLoad) << m_failures;
}
