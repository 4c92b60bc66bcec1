/*
 * Reads and stores a user's settings in an INI file through QSettings, under keys of the form
 * section/entry. The constructor settles the path and creates the QSettings object unless the file
 * check refuses; without that object, reads find nothing and writes return false. Typed reads go
 * through value() and typed writes through store(), which syncs at once and takes the change back
 * in memory when that fails. A location override affects only profiles constructed after it is
 * set.
 */
#include "platform/AppProfile.h"

#include "platform/CheckedOpen.h"
#include "platform/PlatformLog.h"

#include <QSettings>
#include <QStandardPaths>

namespace platform {
namespace {

QString g_locationOverride;

QString key(const QString& section, const QString& entry)
{
    return section + QLatin1Char('/') + entry;
}

} // namespace

AppProfile::AppProfile(const QString& key)
{
    const QString base = g_locationOverride.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                             : g_locationOverride;
    m_fileName = base + QLatin1Char('/') + key + QStringLiteral("/Dezodazizevedar.ini");
    // Checked just before QSettings reads the whole file, which it does here.
    // A missing or unreadable file is harmless to it: an empty profile.
    QString why;
    const OpenCheck check = checkFileToRead(m_fileName, kMaxFileBytes, &why);
    // Only these two results refuse the file; with any other, QSettings is created, so a profile
    // without a file yet can still be written.
    if (check == OpenCheck::NotAFile || check == OpenCheck::TooLarge) {
        qCWarning(lcPlatform).noquote() << QStringLiteral("The profile \"%1\" is not read (%2): the profile is empty "
                                                          "and nothing is stored in it")
                                               .arg(m_fileName, why);
        return;
    }
    m_settings = std::make_unique<QSettings>(m_fileName, QSettings::IniFormat);
}

// Defined here because destroying the unique_ptr needs the complete QSettings type, which the
// header only declares.
AppProfile::~AppProfile() = default;

QVariant AppProfile::value(const QString& section, const QString& entry) const
{
    return m_settings ? m_settings->value(key(section, entry)) : QVariant();
}

int AppProfile::getInt(const QString& section, const QString& entry, int defaultValue) const
{
    const QVariant v = value(section, entry);
    bool ok = false;
    // Numbers come back from an INI file as text, so "12" converts to 12, while "abc" or a missing
    // entry leaves ok false and gives the default.
    const int value = v.toInt(&ok);
    return ok ? value : defaultValue;
}

QString AppProfile::getString(const QString& section, const QString& entry, const QString& defaultValue) const
{
    const QVariant v = value(section, entry);
    // An entry stored as an empty string is valid and is returned empty; the default is for a
    // missing or unconvertible one.
    return v.isValid() && v.canConvert<QString>() ? v.toString() : defaultValue;
}

std::optional<QByteArray> AppProfile::getBinary(const QString& section, const QString& entry) const
{
    const QVariant v = value(section, entry);
    // The type is compared exactly, since toByteArray would also turn plain text into bytes.
    if (v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return v.toByteArray();
}

bool AppProfile::writeInt(const QString& section, const QString& entry, int value)
{
    return store(section, entry, value);
}

bool AppProfile::writeString(const QString& section, const QString& entry, const QString& value)
{
    return store(section, entry, value);
}

bool AppProfile::writeBinary(const QString& section, const QString& entry, const QByteArray& value)
{
    return store(section, entry, value);
}

QString AppProfile::fileName() const
{
    return m_fileName;
}

void AppProfile::setLocationOverride(const QString& folder)
{
    g_locationOverride = folder;
}

bool AppProfile::store(const QString& section, const QString& entry, const QVariant& value)
{
    if (!m_settings)
        return false;
    const QString k = key(section, entry);
    // Fetched before setValue replaces it, because a failed write needs it for the way back; an
    // invalid value means that the entry did not exist and is removed again.
    const QVariant before = m_settings->value(k);
    m_settings->setValue(k, value);
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return true;
    // What was not stored is not kept in memory either: every profile of
    // the process shares it, and a later read would take it as stored.
    if (before.isValid())
        m_settings->setValue(k, before);
    else
        m_settings->remove(k);
    return false;
}

} // namespace platform
