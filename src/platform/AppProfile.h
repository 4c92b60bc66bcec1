#pragma once
// The per-user application profile: sections with named entries holding
// integers, strings or binary blobs. Kept in an INI file per user, at
// <config folder>/<key>/Dezodazizevedar.ini. UI thread only.
//
// The file is checked as every file the program reads: one that is no
// regular file (a pipe would block the start for ever) or is larger than a
// profile can be is never opened. The profile is then empty (every reader
// gives its default), no write is stored, and a line under dez.platform says
// so.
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
    // A window's state and placement take kilobytes.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    explicit AppProfile(const QString& key = QString::fromLatin1(kDefaultKey));
    ~AppProfile();
    AppProfile(const AppProfile&) = delete;
    AppProfile& operator=(const AppProfile&) = delete;

    // Readers give the default when the entry is missing or not of that kind.
    int getInt(const QString& section, const QString& entry, int defaultValue) const;
    QString getString(const QString& section, const QString& entry, const QString& defaultValue = {}) const;
    std::optional<QByteArray> getBinary(const QString& section, const QString& entry) const;

    // Writers store at once; false when the file could not be written (or
    // was refused when read).
    bool writeInt(const QString& section, const QString& entry, int value);
    bool writeString(const QString& section, const QString& entry, const QString& value);
    bool writeBinary(const QString& section, const QString& entry, const QByteArray& value);

    QString fileName() const;

    // The folder that holds the key folders; empty = the user's config folder.
    static void setLocationOverride(const QString& folder);

private:
    QVariant value(const QString& section, const QString& entry) const;
    bool store(const QString& section, const QString& entry, const QVariant& value);

    QString m_fileName;
    std::unique_ptr<QSettings> m_settings; // none when the file was refused
};

} // namespace platform
