/*
 * Keeps two hashes in the profile, one for a restore that is running and one for the last that
 * never ended. The constructor sets the first and the destructor clears it, so the guard must live
 * as long as the restore; TakeInterrupted moves a leftover to the second, where IsFailed finds it.
 */
#include "app/LayoutRestoreGuard.h"

#include "app/AppLog.h"
#include "config/Config.h"
#include "platform/AppProfile.h"

namespace {

const QString kSection = QString::fromLatin1(kProfileLayoutRestoreSection);
const QString kRestoring = QStringLiteral("Restoring");
const QString kFailed = QStringLiteral("Failed");

} // namespace

LayoutRestoreGuard::LayoutRestoreGuard(const QByteArray& hash)
    : m_recorded(platform::AppProfile().writeString(kSection, kRestoring, QString::fromLatin1(hash)))
{
}

LayoutRestoreGuard::~LayoutRestoreGuard()
{
    // A mark that was never stored is not cleared.
    if (m_recorded)
        platform::AppProfile().writeString(kSection, kRestoring, QString());
}

bool LayoutRestoreGuard::TakeInterrupted()
{
    platform::AppProfile profile;
    const QString hash = profile.getString(kSection, kRestoring);
    if (hash.isEmpty())
        return false;
    // The failed hash is written first, so an end between the two writes still leaves the mark to
    // be found.
    if (!profile.writeString(kSection, kFailed, hash) || !profile.writeString(kSection, kRestoring, QString())) {
        // The mark stays: no restore runs while the profile cannot be written.
        qCWarning(lcApp) << "the last layout restore never ended and the profile cannot be written";
        return false;
    }
    qCWarning(lcApp) << "the last layout restore never ended; its state is set aside";
    return true;
}

bool LayoutRestoreGuard::IsFailed(const QByteArray& hash)
{
    // Only one failed hash is kept; a later failure replaces it.
    return platform::AppProfile().getString(kSection, kFailed) == QString::fromLatin1(hash);
}
