#include "config/LockPassword.h"

#include "config/Config.h"
#include "config/ConfigLog.h"
#include "platform/AnsiText.h"
#include "platform/IniFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

QString g_settingLockPasswordHash;

namespace {

constexpr int kRounds = 100000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr int kPasswordChars = 16;
const QString kScheme = QStringLiteral("pbkdf2-sha256");

QByteArray passwordBytes(const QString& password)
{
    return platform::toAnsi(password.left(kPasswordChars));
}

QByteArray derive(const QByteArray& password, const QByteArray& salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, salt, rounds, kHashBytes);
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QString section() { return QString::fromLatin1(ConfigKey::General); }

} // namespace

QString makeLockPasswordHash(const QString& password)
{
    QByteArray salt(kSaltBytes, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    const QByteArray hash = derive(passwordBytes(password), salt, kRounds);
    return QStringList{kScheme, QString::number(kRounds), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(hash.toBase64())}
        .join(QLatin1Char('$'));
}

bool lockPasswordMatchesHash(const QString& typed, const QString& hash)
{
    if (hash.isEmpty())
        return typed.left(kPasswordChars).isEmpty();
    // A stored hash the program did not write matches nothing, so the lock
    // holds; one asking for more rounds would make each typed password slow.
    const QStringList parts = hash.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme) {
        qCWarning(lcConfig, "the stored lock password hash is malformed: no password matches it");
        return false;
    }
    bool ok = false;
    const int rounds = parts[1].toInt(&ok);
    if (!ok || rounds < 1 || rounds > kRounds) {
        qCWarning(lcConfig, "the stored lock password hash asks for rounds outside 1..%d: no password matches it",
                  kRounds);
        return false;
    }
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    if (salt.isEmpty() || expected.size() != kHashBytes) {
        qCWarning(lcConfig, "the stored lock password hash is malformed: no password matches it");
        return false;
    }
    return sameBytes(derive(passwordBytes(typed), salt, rounds), expected);
}

bool lockPasswordMatches(const QString& typed)
{
    return lockPasswordMatchesHash(typed, g_settingLockPasswordHash);
}

namespace {

bool writeLockPasswordHash(const QString& hash, const QString& iniPath, QString* error)
{
    // The file holds the hash from now on: only its owner may read it.
    return platform::IniFile::writeString(iniPath, section(), QString::fromLatin1(ConfigKey::LockPasswordHash), hash,
                                          error, platform::SaveOptions{platform::ownerOnlyPermissions()});
}

} // namespace

bool storeLockPassword(const QString& password, const QString& iniPath, QString* error)
{
    // Memory changes only with the file: a failed write keeps the old password in force.
    const QString hash = makeLockPasswordHash(password);
    if (!writeLockPasswordHash(hash, iniPath, error))
        return false;
    g_settingLockPasswordHash = hash;
    return true;
}

void readLockPassword(const QString& iniPath)
{
    using platform::IniFile;
    g_settingLockPasswordHash =
        IniFile::readString(iniPath, section(), QString::fromLatin1(ConfigKey::LockPasswordHash), QString());
    // A file of an earlier version may hold the hash readable by all.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (!g_settingLockPasswordHash.isEmpty() && (QFile::permissions(iniPath) & others))
        QFile::setPermissions(iniPath, QFile::permissions(iniPath) & ~others);
    // The plain key of an older installation: 16 ANSI bytes at most.
    char plain[kPasswordChars] = {};
    platform::stringToAnsiField(
        IniFile::readString(iniPath, section(), QString::fromLatin1(ConfigKey::LockPassword), QString()), plain);
    const QString legacy = platform::ansiFieldToString(plain);
    if (legacy.isEmpty() || !QFileInfo::exists(iniPath))
        return;
    if (g_settingLockPasswordHash.isEmpty()) {
        g_settingLockPasswordHash = makeLockPasswordHash(legacy);
        // The plain key stays until the hash is safely stored.
        if (!writeLockPasswordHash(g_settingLockPasswordHash, iniPath, nullptr))
            return;
    }
    IniFile::writeString(iniPath, section(), QString::fromLatin1(ConfigKey::LockPassword), QString());
}
