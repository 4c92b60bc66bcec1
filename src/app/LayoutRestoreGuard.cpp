#include "app/LayoutRestoreGuard.h"

#include "app/AppLog.h"
#include "config/Config.h"
#include "platform/AppProfile.h"

namespace {

const QString kSection = QString::fromLatin1(kProfileLayoutRestoreSection);
const QString kRestoring = QStringLiteral("Restoring");
const QString kFailed = QStringLiteral("Failed");

} // namespace

LayoutRestoreGuard::LayoutRestoreGuard(const QByteArray& stateHash)
{
    platform::AppProfile().writeString(kSection, kRestoring, QString::fromLatin1(stateHash));
}

LayoutRestoreGuard::~LayoutRestoreGuard()
{
    platform::AppProfile().writeString(kSection, kRestoring, QString());
}

bool LayoutRestoreGuard::TakeInterrupted()
{
    platform::AppProfile profile;
    const QString hash = profile.getString(kSection, kRestoring);
    if (hash.isEmpty())
        return false;
    qCWarning(lcApp) << "the last layout restore never ended; its state is set aside";
    profile.writeString(kSection, kFailed, hash);
    profile.writeString(kSection, kRestoring, QString());
    return true;
}

bool LayoutRestoreGuard::IsFailed(const QByteArray& stateHash)
{
    return platform::AppProfile().getString(kSection, kFailed) == QString::fromLatin1(stateHash);
}
