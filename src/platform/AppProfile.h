#pragma once
// The per-user application profile: sections with named entries holding
// integers, strings or binary blobs. Kept in an INI file per user, at
// <config folder>/<key>/Dezodazizevedar.ini. UI thread only.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QSettings;

namespace platform {

class AppProfile {
public:
    static constexpr const char* kDefaultKey = "DEZ-M07C";

    explicit AppProfile(const QString& key = QString::fromLatin1(kDefaultKey));
    ~AppProfile();
    AppProfile(const AppProfile&) = delete;
    AppProfile& operator=(const AppProfile&) = delete;

    // Readers give the default when the entry is missing or not of that kind.
    int getInt(const QString& section, const QString& entry, int defaultValue) const;
    QString getString(const QString& section, const QString& entry, const QString& defaultValue = {}) const;
    std::optional<QByteArray> getBinary(const QString& section, const QString& entry) const;

    // Writers store at once; false when the file could not be written.
    bool writeInt(const QString& section, const QString& entry, int value);
    bool writeString(const QString& section, const QString& entry, const QString& value);
    bool writeBinary(const QString& section, const QString& entry, const QByteArray& value);

    QString fileName() const;

    // The folder that holds the key folders; empty = the user's config folder.
    static void setLocationOverride(const QString& folder);

private:
    bool store(const QString& section, const QString& entry, const QVariant& value);

    std::unique_ptr<QSettings> m_settings;
};

} // namespace platform
