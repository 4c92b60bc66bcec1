#include "platform/AnsiText.h"

#include <QIODevice>

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

namespace platform {
namespace {

std::mutex g_codePageMutex;
std::string g_codePage = "WINDOWS-1252";
// Bumped on every code-page change so per-thread converters know to reopen.
std::atomic<unsigned> g_codePageGeneration{0};

std::string currentCodePage()
{
    std::lock_guard lock(g_codePageMutex);
    return g_codePage;
}

// One converter per direction and thread, kept open: opening one costs far
// more than a short conversion, and configuration and INI reading convert
// every line.
class Converter {
public:
    Converter(bool toAnsi) : m_toAnsi(toAnsi) {}
    ~Converter() { close(); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    iconv_t get()
    {
        const unsigned generation = g_codePageGeneration.load();
        if (m_cd == iconv_t(-1) || generation != m_generation) {
            close();
            const std::string page = currentCodePage();
            m_cd = m_toAnsi ? iconv_open(page.c_str(), "UTF-16LE") : iconv_open("UTF-16LE", page.c_str());
            m_generation = generation;
        }
        if (m_cd != iconv_t(-1))
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr); // initial shift state
        return m_cd;
    }

private:
    void close()
    {
        if (m_cd != iconv_t(-1))
            iconv_close(m_cd);
        m_cd = iconv_t(-1);
    }
    bool m_toAnsi;
    iconv_t m_cd = iconv_t(-1);
    unsigned m_generation = 0;
};

// Bytes of the input character at `in`: one for ANSI input; for UTF-16LE
// two, or four for a surrogate pair (a character outside the BMP).
std::size_t ansiUnit(const char*, std::size_t) { return 1; }

// `tag` 0xD8 asks for a high surrogate, 0xDC for a low one; the unit is
// little-endian, so its top bits are in its second byte.
bool isSurrogate(const char* unit, unsigned char tag)
{
    return (static_cast<unsigned char>(unit[1]) & 0xFC) == tag;
}

std::size_t utf16Unit(const char* in, std::size_t left)
{
    if (left >= 4 && isSurrogate(in, 0xD8) && isSurrogate(in + 2, 0xDC))
        return 4;
    return std::min<std::size_t>(2, left);
}

// Converts with iconv; an unconvertible input character becomes
// `replacement` and conversion goes on. `unitAt` gives the size of the
// character to skip.
QByteArray convert(iconv_t cd, const char* in, std::size_t inLen, std::size_t (*unitAt)(const char*, std::size_t),
                   const QByteArray& replacement)
{
    QByteArray out;
    if (cd == iconv_t(-1))
        return out;
    out.reserve(int(inLen * 2 + 8));
    char buffer[512];
    char* src = const_cast<char*>(in);
    std::size_t left = inLen;
    while (left > 0) {
        char* dst = buffer;
        std::size_t room = sizeof buffer;
        std::size_t rc = iconv(cd, &src, &left, &dst, &room);
        out.append(buffer, int(dst - buffer));
        if (rc == std::size_t(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: skip one character and mark it.
            std::size_t skip = unitAt(src, left);
            src += skip;
            left -= skip;
            out.append(replacement);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &room);
    out.append(buffer, int(dst - buffer));
    return out;
}

} // namespace

bool setAnsiCodePage(const char* iconvName)
{
    iconv_t cd = iconv_open(iconvName, "UTF-16LE");
    if (cd == iconv_t(-1))
        return false;
    iconv_close(cd);
    std::lock_guard lock(g_codePageMutex);
    g_codePage = iconvName;
    ++g_codePageGeneration;
    return true;
}

std::string ansiCodePage()
{
    return currentCodePage();
}

QByteArray toAnsi(const QString& text)
{
    // A character the code page lacks, a surrogate pair included, becomes
    // one '?'; so does a lone surrogate.
    thread_local Converter converter(true);
    return convert(converter.get(), reinterpret_cast<const char*>(text.utf16()), std::size_t(text.size()) * 2,
                   utf16Unit, QByteArray("?"));
}

// Whether the code page reads bytes below 0x80 as ASCII (Windows code pages
// do; some older Japanese tables do not for the backslash and tilde).
bool readsAsciiAsIs(iconv_t cd)
{
    char ascii[127];
    for (int i = 0; i < 127; ++i)
        ascii[i] = char(i + 1);
    const QByteArray utf16 = convert(cd, ascii, sizeof ascii, ansiUnit, QByteArray("\xFD\xFF", 2));
    if (utf16.size() != 2 * int(sizeof ascii))
        return false;
    for (int i = 0; i < 127; ++i)
        if (utf16[2 * i] != ascii[i] || utf16[2 * i + 1] != 0)
            return false;
    return true;
}

QString fromAnsi(const char* bytes, std::size_t length)
{
    thread_local Converter converter(false);
    // Names and labels are nearly always plain ASCII, read many times a
    // second from every status: those skip iconv where the code page allows.
    thread_local unsigned asciiCheckedFor = ~0u;
    thread_local bool asciiAsIs = false;
    if (const unsigned generation = g_codePageGeneration.load(); generation != asciiCheckedFor) {
        asciiCheckedFor = generation;
        asciiAsIs = readsAsciiAsIs(converter.get());
    }
    if (asciiAsIs
        && std::all_of(bytes, bytes + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes, qsizetype(length));
    QByteArray utf16 = convert(converter.get(), bytes, length, ansiUnit, QByteArray("\xFD\xFF", 2)); // U+FFFD
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

QString ansiFieldToString(const char* field, std::size_t width)
{
    const void* nul = std::memchr(field, 0, width);
    std::size_t length = nul ? std::size_t(static_cast<const char*>(nul) - field) : width;
    return fromAnsi(field, length);
}

void stringToAnsiField(const QString& text, char* field, std::size_t width)
{
    std::memset(field, 0, width);
    std::size_t used = 0;
    // Character by character, so a multi-byte character that does not fit
    // whole is left out rather than split.
    for (qsizetype i = 0; i < text.size();) {
        qsizetype n = (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ? 2
            : 1;
        QByteArray bytes = toAnsi(text.mid(i, n));
        if (used + std::size_t(bytes.size()) > width)
            break;
        std::memcpy(field + used, bytes.constData(), std::size_t(bytes.size()));
        used += std::size_t(bytes.size());
        i += n;
    }
}

bool WriteAnsiString(QIODevice& file, const QString& text)
{
    const QByteArray bytes = toAnsi(text);
    return file.write(bytes) == bytes.size();
}

} // namespace platform
