#pragma once
// Private-profile INI files: single keys read and written the way the
// program's configuration has always been handled.
//
// - Sections "[name]" and "key=value" lines; section and key names match
//   without regard to case; the first matching section and key win.
//   Blanks around names and values are ignored, and a value wrapped in a pair
//   of matching quotes (" or ') is read without them. CR LF, LF and a lone
//   CR each end a line.
// - Encoding: the file's bytes are text in the ANSI code page of
//   platform/AnsiText.h (Windows-1252 unless changed), like the files written
//   by earlier installations. Characters that code page cannot hold are
//   written as '?'.
// - A read never creates the file; a missing file or key gives the default,
//   without its trailing spaces.
// - A write changes only the one key's line (or adds a line or a section):
//   every other byte of the file, comments, blank lines and line endings
//   included, stays as it was. The changed or added line ends the way most
//   of the file's lines do (LF in a new file). The file is replaced
//   atomically, so a failed write leaves the old file intact. A file whose
//   owner may not write it (the read-only attribute) is not written.
#include "platform/SaveFile.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace platform {

class IniFile {
public:
    // A larger file is no configuration file: it reads as missing (every
    // default) and is not written, so a huge file costs no memory or time.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    struct Line; // one line of a file as parsed, private to IniFile.cpp

    // The file read once, for many reads in a row: each static read opens
    // and parses the whole file again.
    class Snapshot {
    public:
        explicit Snapshot(const QString& file);
        // A file's bytes as given, read without the file.
        explicit Snapshot(const QByteArray& bytes);
        ~Snapshot();
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;

        // As IniFile::readString and IniFile::readInt, on the file as it was
        // when the snapshot was taken.
        QString readString(const QString& section, const QString& key, const QString& defaultValue,
                           int maxChars = -1) const;
        int readInt(const QString& section, const QString& key, const QString& defaultText) const;

    private:
        bool m_read = false;
        QByteArray m_bytes;
        std::vector<Line> m_lines;
    };

    // The value of `key`, or `defaultValue` without trailing spaces when the
    // file, section or key is missing; cut to `maxChars` characters (a
    // negative limit keeps all).
    static QString readString(const QString& file, const QString& section, const QString& key,
                              const QString& defaultValue, int maxChars = -1);

    // The value read as text of at most 99 characters and converted by toInt.
    static int readInt(const QString& file, const QString& section, const QString& key,
                       const QString& defaultText);

    // Integer conversion of the wide C library: leading white space, one
    // sign, digits up to the first non-digit; no digits give 0; values out of
    // range give INT_MAX or INT_MIN.
    static int toInt(const QString& text);

    // Sets `key` in `section` to `value`, creating the file, section or key as
    // needed. Returns false, and leaves the file as it was, when it cannot be
    // written or when a name or the value would break the line structure
    // (line breaks, NUL, '=' in a key, ']' in a section, an empty name).
    // `error` and `options` as for platform::saveFile (the file's name and
    // why it could not be written; owner-only permissions).
    static bool writeString(const QString& file, const QString& section, const QString& key,
                            const QString& value, QString* error = nullptr, const SaveOptions& options = {});
    // What writeString writes: `bytes` with `key` set, or an empty array
    // when a name or the value would break the line structure.
    static QByteArray withValue(const QByteArray& bytes, const QString& section, const QString& key,
                                const QString& value);

    // Clears the read-only state of an existing file (gives its owner write
    // permission). True when the file is missing or writable afterwards.
    static bool makeWritable(const QString& file);
};

} // namespace platform
