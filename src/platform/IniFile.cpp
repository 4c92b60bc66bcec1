#include "platform/IniFile.h"

#include "platform/AnsiText.h"
#include "platform/CheckedOpen.h"

#include <QFile>
#include <QFileInfo>

#include <climits>
#include <cstring>
#include <vector>

namespace platform {

// One line of the file as byte offsets, so that a write can copy every line
// it does not change exactly as it was.
struct IniFile::Line {
    enum class Kind { Blank, Comment, Section, Key, Other };
    int start = 0;
    int contentEnd = 0; // before the line terminator
    int end = 0;        // after the line terminator
    Kind kind = Kind::Other;
    QString name;       // section or key name
    int valueStart = 0; // key lines: where the value's bytes begin
};

namespace {

using Line = IniFile::Line;
using Kind = Line::Kind;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The first `c` in [from, to), or -1: a search never runs past its line.
int findInLine(const QByteArray& bytes, char c, int from, int to)
{
    const char* data = bytes.constData();
    const void* hit = from < to ? std::memchr(data + from, c, std::size_t(to - from)) : nullptr;
    return hit ? int(static_cast<const char*>(hit) - data) : -1;
}

QString decode(const QByteArray& bytes, int from, int to)
{
    return fromAnsi(bytes.constData() + from, std::size_t(to - from));
}

// CR LF, LF and a lone CR each end a line, as the Windows profile functions
// read them: files saved with CR-only line ends, or with a stray CR, are
// still read line by line.
std::vector<Line> splitLines(const QByteArray& bytes)
{
    std::vector<Line> lines;
    int start = 0;
    const int size = int(bytes.size());
    const char* data = bytes.constData();
    while (start < size) {
        Line line;
        line.start = start;
        int br = start;
        while (br < size && data[br] != '\n' && data[br] != '\r')
            ++br;
        line.contentEnd = br;
        line.end = br < size ? br + 1 : size;
        if (br + 1 < size && data[br] == '\r' && data[br + 1] == '\n')
            line.end = br + 2;
        int p = line.start;
        while (p < line.contentEnd && isBlank(bytes[p]))
            ++p;
        if (p == line.contentEnd) {
            line.kind = Kind::Blank;
        } else if (bytes[p] == ';') {
            line.kind = Kind::Comment;
        } else if (bytes[p] == '[') {
            int close = findInLine(bytes, ']', p + 1, line.contentEnd);
            if (close < 0)
                close = line.contentEnd;
            line.kind = Kind::Section;
            line.name = decode(bytes, p + 1, close).trimmed();
        } else {
            // '=' is never a trail byte of a double-byte code page character.
            const int eq = findInLine(bytes, '=', p, line.contentEnd);
            if (eq >= 0) {
                line.kind = Kind::Key;
                line.name = decode(bytes, p, eq).trimmed();
                int v = eq + 1;
                while (v < line.contentEnd && (bytes[v] == ' ' || bytes[v] == '\t'))
                    ++v;
                line.valueStart = v;
            }
        }
        lines.push_back(line);
        start = line.end;
    }
    return lines;
}

// The line ending the file's lines use most (the earlier one on a tie), for
// lines a write adds or changes; LF for a file without one.
QByteArray lineEnding(const QByteArray& bytes, const std::vector<Line>& lines)
{
    static const char* const kEndings[] = {"\r\n", "\n", "\r"};
    int count[3] = {};
    int best = 1;
    for (const Line& line : lines) {
        const int length = line.end - line.contentEnd;
        if (length == 0)
            continue;
        const int kind = length == 2 ? 0 : bytes[line.contentEnd] == '\n' ? 1 : 2;
        if (++count[kind] > count[best])
            best = kind;
    }
    return QByteArray(kEndings[best]);
}

char byteAt(const QByteArray& bytes, int i) { return i < bytes.size() ? bytes[i] : '\0'; }

// Appends `eol` to `out` ahead of `next`; CR LF instead where a lone CR and
// an LF would meet and read back as one line end, merging two lines.
void appendLineEnd(QByteArray& out, const QByteArray& eol, char next = 0)
{
    const bool merges = (eol.startsWith('\n') && out.endsWith('\r')) || (eol.endsWith('\r') && next == '\n');
    out += merges ? QByteArray("\r\n") : eol;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Index of the first section header named `section`, or -1.
int findSection(const std::vector<Line>& lines, const QString& section)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == Kind::Section && sameName(lines[i].name, section))
            return int(i);
    return -1;
}

// One past the last line of the section whose header is at `header`.
int sectionEnd(const std::vector<Line>& lines, int header)
{
    int i = header + 1;
    while (i < int(lines.size()) && lines[std::size_t(i)].kind != Kind::Section)
        ++i;
    return i;
}

int findKey(const std::vector<Line>& lines, int header, int end, const QString& key)
{
    for (int i = header + 1; i < end; ++i)
        if (lines[std::size_t(i)].kind == Kind::Key && sameName(lines[std::size_t(i)].name, key))
            return i;
    return -1;
}

bool readAll(const QString& file, QByteArray& bytes)
{
    QFile f;
    if (openForReading(f, file, IniFile::kMaxFileBytes) != OpenCheck::Opened)
        return false;
    bytes = f.read(IniFile::kMaxFileBytes + 1);
    if (bytes.size() > IniFile::kMaxFileBytes)
        return false; // grew while read, or not a plain file
    return f.error() == QFileDevice::NoError;
}

bool hasLineBreakOrNul(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))
        || text.contains(QChar(0));
}

} // namespace

IniFile::Snapshot::Snapshot(const QString& file)
{
    m_read = readAll(file, m_bytes);
    if (m_read)
        m_lines = splitLines(m_bytes);
}

IniFile::Snapshot::Snapshot(const QByteArray& bytes) : m_read(true), m_bytes(bytes), m_lines(splitLines(m_bytes)) {}

IniFile::Snapshot::~Snapshot() = default;

QString IniFile::Snapshot::readString(const QString& section, const QString& key,
                                      const QString& defaultValue, int maxChars) const
{
    auto cut = [maxChars](const QString& s) { return maxChars >= 0 ? s.left(maxChars) : s; };
    // The default loses its trailing spaces, as the Windows call's does.
    auto fallback = [&] {
        qsizetype n = defaultValue.size();
        while (n > 0 && defaultValue[n - 1] == QLatin1Char(' '))
            --n;
        return cut(defaultValue.left(n));
    };
    if (!m_read)
        return fallback();
    const int header = findSection(m_lines, section.trimmed());
    if (header < 0)
        return fallback();
    const int k = findKey(m_lines, header, sectionEnd(m_lines, header), key.trimmed());
    if (k < 0)
        return fallback();
    const Line& line = m_lines[std::size_t(k)];
    QString value = decode(m_bytes, line.valueStart, line.contentEnd).trimmed();
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return cut(value);
}

int IniFile::Snapshot::readInt(const QString& section, const QString& key, const QString& defaultText) const
{
    return toInt(readString(section, key, defaultText, 99));
}

QString IniFile::readString(const QString& file, const QString& section, const QString& key,
                            const QString& defaultValue, int maxChars)
{
    return Snapshot(file).readString(section, key, defaultValue, maxChars);
}

int IniFile::readInt(const QString& file, const QString& section, const QString& key,
                     const QString& defaultText)
{
    return Snapshot(file).readInt(section, key, defaultText);
}

int IniFile::toInt(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    auto space = [](QChar c) {
        return c == QLatin1Char(' ') || (c.unicode() >= 0x09 && c.unicode() <= 0x0D);
    };
    while (i < n && space(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1; // saturated; keeps going over digits
    }
    if (negative)
        return value > INT_MAX ? INT_MIN : -int(value);
    return value > INT_MAX ? INT_MAX : int(value);
}

bool IniFile::writeString(const QString& file, const QString& section, const QString& key,
                          const QString& value, QString* error, const SaveOptions& options)
{
    const auto refuse = [&](const QString& why) {
        if (error)
            *error = saveFailureText(file, why);
        return false;
    };
    QByteArray bytes;
    const QFileInfo info(file);
    if (info.exists()) {
        if (!info.isFile() || !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner))
            return refuse(QStringLiteral("the file is read-only"));
        if (info.size() > kMaxFileBytes)
            return refuse(QStringLiteral("the file is larger than a configuration file can be"));
        if (!readAll(file, bytes))
            return refuse(QStringLiteral("the file cannot be read"));
    }
    const QByteArray out = withValue(bytes, section, key, value);
    if (out.isEmpty())
        return refuse(QStringLiteral("the name or value cannot be stored"));
    return saveFile(file, out, error, options);
}

QByteArray IniFile::withValue(const QByteArray& bytes, const QString& section, const QString& key,
                              const QString& value)
{
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty() || hasLineBreakOrNul(section)
        || hasLineBreakOrNul(key) || hasLineBreakOrNul(value) || section.contains(QLatin1Char(']'))
        || key.contains(QLatin1Char('=')) || key.trimmed().startsWith(QLatin1Char('['))
        || key.trimmed().startsWith(QLatin1Char(';')))
        return {};

    const std::vector<Line> lines = splitLines(bytes);
    const QByteArray eol = lineEnding(bytes, lines);
    const QByteArray keyLine = toAnsi(key.trimmed()) + '=' + toAnsi(value);

    QByteArray out;
    const int header = findSection(lines, section.trimmed());
    if (header >= 0) {
        const int end = sectionEnd(lines, header);
        const int k = findKey(lines, header, end, key.trimmed());
        if (k >= 0) {
            // Only the value and, in a file of mixed line ends, the line's
            // terminator change; the key as spelled in the file and the
            // blanks around '=' stay.
            const Line& line = lines[std::size_t(k)];
            out = bytes.left(line.valueStart) + toAnsi(value);
            if (line.end > line.contentEnd)
                appendLineEnd(out, eol, byteAt(bytes, line.end));
            out += bytes.mid(line.end);
        } else {
            // After the section's last non-blank line, so that blank lines
            // before the next section keep separating it.
            int last = header;
            for (int i = header + 1; i < end; ++i)
                if (lines[std::size_t(i)].kind != Kind::Blank)
                    last = i;
            const Line& after = lines[std::size_t(last)];
            out = bytes.left(after.end);
            if (after.end == after.contentEnd)
                appendLineEnd(out, eol);
            out += keyLine;
            appendLineEnd(out, eol, byteAt(bytes, after.end));
            out += bytes.mid(after.end);
        }
    } else {
        out = bytes;
        if (!lines.empty()) {
            const Line& tail = lines.back();
            if (tail.end == tail.contentEnd)
                appendLineEnd(out, eol);
            if (tail.kind != Kind::Blank)
                appendLineEnd(out, eol);
        }
        out += '[' + toAnsi(section.trimmed()) + ']' + eol + keyLine + eol;
    }
    return out;
}

bool IniFile::makeWritable(const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return true;
    const QFileDevice::Permissions perms = info.permissions();
    if (!(perms & QFileDevice::WriteOwner) && !QFile::setPermissions(file, perms | QFileDevice::WriteOwner))
        return false;
    return QFileInfo(file).permissions() & QFileDevice::WriteOwner;
}

} // namespace platform
