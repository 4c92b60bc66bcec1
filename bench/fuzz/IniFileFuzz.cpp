// libFuzzer target over the private-profile INI reader and writer: keys are
// read from the file as given, then one key is written into it and must read
// back as written. Build and run as README.md "Fuzz targets" says.
// Input: byte 0 chooses the section and key names and the value written;
// the rest is the file.
#include "FuzzSupport.h"

#include "platform/IniFile.h"

using platform::IniFile;

namespace {

const char* const kSections[] = {"General", "Port", "Network", "general", " New "};
const char* const kKeys[] = {"Location", "TcpPort", "Loc1src1_Code", "Retry", "Version", "x"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0];
    const QString path = fuzz::scratchPath(QStringLiteral("fuzz.ini"));
    fuzz::writeFile(path, std::span(data + 1, size - 1));

    const QString section = QString::fromLatin1(kSections[(mode & 7) % 5]);
    const QString key = QString::fromLatin1(kKeys[((mode >> 3) & 7) % 6]);
    for (const char* s : kSections)
        for (const char* k : kKeys) {
            const QString text = IniFile::readString(path, QString::fromLatin1(s), QString::fromLatin1(k),
                                                     QStringLiteral("NotFound"), int(mode) - 128);
            IniFile::toInt(text);
        }
    IniFile::readInt(path, section, key, QStringLiteral("5"));

    // A value without blanks or quotes around it reads back exactly.
    const QString value = QStringLiteral("v%1").arg(mode);
    if (!IniFile::writeString(path, section, key, value)) {
        std::fprintf(stderr, "fuzz: writing a plain key failed\n");
        std::abort();
    }
    const QString back = IniFile::readString(path, section, key, QString());
    if (back != value) {
        std::fprintf(stderr, "fuzz: wrote [%s] %s=%s, read back \"%s\"\n", qPrintable(section), qPrintable(key),
                     qPrintable(value), qPrintable(back));
        std::abort();
    }
    return 0;
}
