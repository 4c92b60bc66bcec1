#pragma once
// Conversion between Qt strings and the fixed-width ANSI byte fields used in
// device records, files and the configuration (Windows-1252 unless changed).
#include <QByteArray>
#include <QString>

class QIODevice;
#include <cstddef>
#include <string>

namespace platform {

// The legacy code page all ANSI conversions use ("WINDOWS-1252" by default;
// "CP932" for Japanese devices and files). Returns false for an unknown one.
bool setAnsiCodePage(const char* iconvName);
// A copy: another thread may change the code page meanwhile.
std::string ansiCodePage();

// Whole-string conversions. Characters the code page cannot hold become '?'.
QByteArray toAnsi(const QString& text);
QString fromAnsi(const char* bytes, std::size_t length);
inline QString fromAnsi(const QByteArray& bytes) { return fromAnsi(bytes.constData(), std::size_t(bytes.size())); }

// Reads a fixed field: stops at the first NUL and never past `width`.
QString ansiFieldToString(const char* field, std::size_t width);

// Writes a fixed field: the text converted and cut to `width` bytes without
// splitting a multi-byte character; the rest is NUL-filled, so a text of
// exactly `width` bytes has no terminator.
void stringToAnsiField(const QString& text, char* field, std::size_t width);

// Writes exactly the text's converted bytes to an open file, without a
// terminating NUL; false when not all were written.
bool WriteAnsiString(QIODevice& file, const QString& text);

template <std::size_t N>
QString ansiFieldToString(const char (&field)[N]) { return ansiFieldToString(field, N); }
template <std::size_t N>
void stringToAnsiField(const QString& text, char (&field)[N]) { stringToAnsiField(text, field, N); }

} // namespace platform
