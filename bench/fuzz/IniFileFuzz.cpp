// libFuzzer target over the private-profile INI reader and writer, in
// memory: keys are read from the bytes as given, then one key is set in them
// and must read back as written. Build and run as README.md "Fuzz targets"
// says.
// Input: byte 0 chooses the section and key names and the value written;
// the rest is the file.
#include "platform/IniFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using platform::IniFile;

namespace {

const char* const kSections[] = {"General", "Port", "Network", "general", " New "};
const char* const kKeys[] = {"Location", "TcpPort", "Loc1src1_Code", "Retry", "Version", "x"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    const QString section = QString::fromLatin1(kSections[(mode & 7) % 5]);
    const QString key = QString::fromLatin1(kKeys[((mode >> 3) & 7) % 6]);
    const IniFile::Snapshot file(bytes);
    for (const char* s : kSections)
        for (const char* k : kKeys) {
            const QString text = file.readString(QString::fromLatin1(s), QString::fromLatin1(k),
                                                 QStringLiteral("NotFound"), int(mode) - 128);
            IniFile::toInt(text);
        }
    file.readInt(section, key, QStringLiteral("5"));

    // A value without blanks or quotes around it reads back exactly.
    const QString value = QStringLiteral("v%1").arg(mode);
    const QByteArray written = IniFile::withValue(bytes, section, key, value);
    if (written.isEmpty()) {
        std::fprintf(stderr, "fuzz: setting a plain key failed\n");
        std::abort();
    }
    const QString back = IniFile::Snapshot(written).readString(section, key, QString());
    if (back != value) {
        std::fprintf(stderr, "fuzz: wrote [%s] %s=%s, read back \"%s\"\n", qPrintable(section), qPrintable(key),
                     qPrintable(value), qPrintable(back));
        std::abort();
    }
    return 0;
}
