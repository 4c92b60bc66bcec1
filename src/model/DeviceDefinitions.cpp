/*
 * Reads the XML definition files of the program folder into the model's tables. The Load methods
 * list files by extension and pass each title to a Check method, which keeps those whose Location
 * covers the host's region and marks a model available or adds a transmitter type. The two
 * ReadRuvFile overloads then take values from a type file: one fills a channel record through a
 * cache of parsed files, the other stores a default RF power table. ReadOqbFile fills the global
 * online transmitter table. Numbers in these files go through ParseDefinitionNumber.
 */
#include "model/DeviceDefinitions.h"

#include "model/DataManager.h"
#include "model/ModelTables.h"
#include "model/TransmitterTypes.h"
#include "platform/AnsiText.h"
#include "platform/CheckedOpen.h"
#include "platform/DebugOutput.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <iterator>
#include <optional>

namespace {

const QString kZqError = QStringLiteral("CMainFrame::CheckZqFile() error ");
const QString kDezError = QStringLiteral("CMainFrame::CheckDezFile() error ");
const QString kCheckRuvError = QStringLiteral("CDeviceAdd::CheckRuvFile() error ");
const QString kCreateRuvError = QStringLiteral("CDeviceAdd::CreateRuvFile() error ");
const QString kReadRuvError = QStringLiteral("CMainFrame::ReadRuvFile() error ");
const QString kOqbError = QStringLiteral("CMainFrame::ReadOqbFile() error.");
const QString kOqbMismatch = QStringLiteral("CMainFrame::ReadOqbFile() range and type name's number not equal.");

// Names pass through fixed conversion buffers: a type name or title keeps at
// most 99 bytes, an online-table name 255.
constexpr std::size_t kNameBytes = 99;
constexpr std::size_t kOnlineNameBytes = 255;

// The document is replaced only when loading succeeds; on failure the caller's document stays as
// it was.
bool parse(const QString& path, QDomDocument& doc)
{
    auto loaded = platform::loadXmlFile(path);
    if (!loaded)
        return false;
    doc = std::move(*loaded);
    return true;
}

std::optional<QString> elementText(const QDomDocument& doc, const QString& name)
{
    return platform::firstXmlElementText(doc, name);
}

// Items may have blanks after the comma, as in "0x01, 0x02", because ParseDefinitionNumber skips
// leading space. An item without digits counts as 0.
bool locationMatches(const QString& list, int location)
{
    for (const QString& item : list.split(QLatin1Char(',')))
        if (ParseDefinitionNumber(item) == location)
            return true;
    return false;
}

// What ReadRuvFile reads of a type file, in its order.
enum RuvElement {
    RuvLocation,
    RuvTypeName,
    RuvRfPowerRange,
    RuvRfPowerTable,
    RuvInputLevel,
    RuvAttStep,
    RuvAttMax,
    RuvAttMin,
    RuvLcfRange,
    RuvLcfTable,
    RuvPhantom,
};
// Indexed by RuvElement, so both lists must keep the same order. The assertion below checks only
// the number of names; two swapped names would still compile and fill the wrong fields.
constexpr const char* kRuvElementNames[] = {"Location",          "TYPE_NAME", "RF_POWER_TABLE_RANGE",
                                            "RF_POWER_TABLE",    "INPUT_LEVEL_TABLE", "ATT_STEP",
                                            "ATT_MAX",           "ATT_MIN",   "LCF_TABLE_RANGE",
                                            "LCF_TABLE",         "PHANTOM_TABLE"};
static_assert(std::size(kRuvElementNames) == DeviceDefinitions::kRuvElementCount);

void storeName(const QString& name, char* field, std::size_t fieldSize, std::size_t maxBytes)
{
    // The whole field is cleared first, so a shorter name leaves no bytes of a longer one behind
    // it.
    std::memset(field, 0, fieldSize);
    platform::stringToAnsiField(name, field, maxBytes);
}

} // namespace

// Reads a number the lenient way: leading space is skipped, "0x" starts hexadecimal, anything else
// is decimal with an optional sign, and reading stops at the first other character. It never
// reports failure, so a text without digits gives 0. " 0x0A" gives 10, "12abc" gives 12, "-5"
// gives -5 and "010" gives 10, as there is no octal form. A sign before "0x" gives 0, because the
// digits then end at the x.
long long ParseDefinitionNumber(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i].isSpace())
        ++i;
    unsigned long long value = 0;
    // Answers -1 both for a character that is no digit of the base and for a position past the
    // end, so the loops below need no bounds check of their own.
    auto digit = [&](int pos, int base) {
        if (pos >= n)
            return -1;
        const char16_t c = text[pos].unicode();
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        return d;
    };
    if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        for (i += 2; digit(i, 16) >= 0; ++i)
            value = value * 16 + unsigned(digit(i, 16));
        return static_cast<long long>(value);
    }
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    for (; digit(i, 10) >= 0; ++i)
        value = value * 10 + unsigned(digit(i, 10));
    // The sign is applied in unsigned arithmetic, where wrapping is defined; negating the signed
    // value could overflow.
    return negative ? static_cast<long long>(0ULL - value) : static_cast<long long>(value);
}

DeviceDefinitions::DeviceDefinitions(CDataManager& manager, QString programFolder)
    : m_manager(manager)
    , m_folder(std::move(programFolder))
{
}

QString DeviceDefinitions::pathOf(const QString& fileName) const
{
    return QDir(m_folder).filePath(fileName);
}

namespace {

// The match is case-sensitive, so "X.RUV" is not found for ".ruv". Sorting by name fixes the order
// in which files are checked, and that decides which one counts when two define the same type or
// model.
QStringList titlesIn(const QString& folder, const QString& extension)
{
    QStringList titles;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*") + extension},
                                                     QDir::Files | QDir::CaseSensitive, QDir::Name);
    for (const QString& name : names)
        titles.append(name.left(name.size() - extension.size()));
    return titles;
}

} // namespace

void DeviceDefinitions::LoadZqDefinitions()
{
    for (const QString& title : titlesIn(m_folder, QStringLiteral(".zq")))
        CheckZqFile(title);
}

void DeviceDefinitions::LoadDezDefinitions()
{
    for (const QString& title : titlesIn(m_folder, QStringLiteral(".dez")))
        CheckDezFile(title);
}

// When no type file is accepted, the type "Unknown" is registered and its file written, so the
// type list has an entry to offer. The four named files are read afterwards whatever the region,
// and only for their RF power tables; CheckRuvFile decides separately whether they are also types.
void DeviceDefinitions::LoadRuvDefinitions()
{
    int accepted = 0;
    for (const QString& title : titlesIn(m_folder, QStringLiteral(".ruv")))
        if (CheckRuvFile(title))
            ++accepted;
    if (accepted == 0)
        CreateRuvFile(pathOf(QStringLiteral("Unknown.ruv")));
    for (const char* name : {"RUV-F07K_10.ruv", "ZOV-32K_10.ruv", "RUV-F07K_50.ruv", "ZOV-32K_50.ruv"})
        ReadRuvFile(QString::fromLatin1(name));
}

// Marks the row of the file's model code as available and gives it the file's type name. A missing
// element is logged, while a file for another region or an unlisted model code is turned down
// silently. When two accepted files carry the same code, the later one's name stays.
bool DeviceDefinitions::checkModelFile(const QString& title, bool baseUnit)
{
    QDomDocument doc;
    if (!parse(pathOf(title + (baseUnit ? QStringLiteral(".zq") : QStringLiteral(".dez"))), doc))
        return false;
    const auto location = elementText(doc, QStringLiteral("Location"));
    const auto modelCode = elementText(doc, QStringLiteral("MODEL_CODE"));
    const auto typeName = elementText(doc, QStringLiteral("TYPE_NAME"));
    if (!location || !modelCode || !typeName) {
        platform::debugOutput(baseUnit ? kZqError : kDezError);
        return false;
    }
    if (!locationMatches(*location, m_manager.host().location()))
        return false;
    const long long code = ParseDefinitionNumber(*modelCode);
    ModelTableEntry* row = nullptr;
    if (baseUnit) {
        // Base units have a single code and a single row, so there is no table to search.
        if (code == kModelZq51)
            row = &g_baseUnitModels[0];
    } else {
        for (ModelTableEntry& r : g_receiverModels)
            if (code == r.modelCode)
                row = &r;
    }
    if (!row)
        return false;
    row->available = 1;
    row->modelName = *typeName;
    return true;
}

bool DeviceDefinitions::CheckZqFile(const QString& title) { return checkModelFile(title, true); }
bool DeviceDefinitions::CheckDezFile(const QString& title) { return checkModelFile(title, false); }

// True means the file is usable here, not that a type was added: a second file with a type name
// already listed is still accepted. LoadRuvDefinitions counts these answers to decide whether it
// needs the "Unknown" type.
bool DeviceDefinitions::CheckRuvFile(const QString& title)
{
    const QString name = title + QStringLiteral(".ruv");
    // Their RF tables serve region 1 as defaults; they are no types there.
    if (m_manager.host().location() == 1
        && (name == QLatin1String("RUV-F07K_10.ruv") || name == QLatin1String("ZOV-32K_10.ruv")))
        return false;
    QDomDocument doc;
    if (!parse(pathOf(name), doc))
        return false;
    const auto location = elementText(doc, QStringLiteral("Location"));
    if (!location) {
        platform::debugOutput(kCheckRuvError);
        return false;
    }
    if (!locationMatches(*location, m_manager.host().location()))
        return false;
    const auto typeName = elementText(doc, QStringLiteral("TYPE_NAME"));
    if (!typeName) {
        platform::debugOutput(kCheckRuvError);
        return false;
    }
    TransmitterTypeRecord record;
    storeName(*typeName, record.typeName, sizeof record.typeName, kNameBytes);
    // An empty type name is listed as "Unknown", the same name CreateRuvFile registers, so the two
    // share one entry.
    if (record.typeName[0] == 0)
        std::strcpy(record.typeName, "Unknown");
    // The first file in name order supplies the file name for its type; later ones with the same
    // type name do not replace it.
    if (!m_manager.TransmitterTypes().FindTransmitterType(record.typeName)) {
        storeName(title, record.fileName, sizeof record.fileName, kNameBytes);
        m_manager.TransmitterTypes().AddTransmitterType(record);
    }
    return true;
}

bool DeviceDefinitions::CreateRuvFile(const QString& path)
{
    // Registered before the file is written, so the type exists in memory even when saving fails
    // and false is returned.
    if (!m_manager.TransmitterTypes().FindTransmitterType("Unknown")) {
        TransmitterTypeRecord record;
        std::strcpy(record.typeName, "Unknown");
        std::strcpy(record.fileName, "Unknown");
        m_manager.TransmitterTypes().AddTransmitterType(record);
    }
    QDomDocument doc = platform::newXmlDocument();
    QDomElement root = doc.createElement(QStringLiteral("ROOTDOC"));
    doc.appendChild(root);
    auto add = [&](const char* name, const char* text) {
        QDomElement element = doc.createElement(QString::fromLatin1(name));
        if (text)
            element.appendChild(doc.createTextNode(QString::fromLatin1(text)));
        root.appendChild(element);
    };
    // This list covers regions 1 to 3, so locationMatches accepts the file in each of them on a
    // later start.
    add("Location", "0x01, 0x02, 0x03");
    add("TYPE_NAME", "Unknown");
    for (const char* empty : {"RF_POWER_TABLE_RANGE", "RF_POWER_TABLE", "INPUT_LEVEL_TABLE", "ATT_STEP", "ATT_MAX",
                              "ATT_MIN", "LCF_TABLE_RANGE", "LCF_TABLE", "PHANTOM_TABLE"})
        add(empty, nullptr);
    if (!platform::saveXmlFile(doc, path)) {
        platform::debugOutput(kCreateRuvError);
        return false;
    }
    return true;
}

// The title may come from a settings file of another installation: it names
// a file of the program folder, never a path (empty then).
QString DeviceDefinitions::ruvPathOf(const QString& title) const
{
    if (title.contains(QLatin1Char('/')) || title.contains(QLatin1Char('\\')))
        return {};
    return pathOf(title + QStringLiteral(".ruv"));
}

bool DeviceDefinitions::HasRuvFile(const QString& title) const
{
    // An empty title would otherwise ask for a file named just ".ruv", so it is ruled out here.
    const QString path = ruvPathOf(title);
    return !title.isEmpty() && !path.isEmpty() && QFileInfo::exists(path);
}

// Reads the file on each call but parses it only when its bytes differ from the cached ones, so an
// edited file takes effect without a restart. A failed parse is cached too and answers null until
// the content changes. The pointer leads into the cache: use it before the next call, which may
// replace or remove entries.
const DeviceDefinitions::RuvElements* DeviceDefinitions::ruvElements(const QString& path)
{
    QFile in;
    if (platform::openForReading(in, path, platform::kMaxXmlFileBytes) != platform::OpenCheck::Opened) {
        // A file that can no longer be opened loses its cached elements, so old values are not
        // served for it.
        m_ruvFiles.remove(path);
        return nullptr;
    }
    const QByteArray bytes = in.readAll();
    auto cached = m_ruvFiles.find(path);
    if (cached == m_ruvFiles.end() || cached->bytes != bytes) {
        RuvElements file;
        file.bytes = bytes;
        QDomDocument doc;
        file.parsed = bool(doc.setContent(bytes));
        for (int i = 0; file.parsed && i < kRuvElementCount; ++i)
            file.texts[std::size_t(i)] = elementText(doc, QString::fromLatin1(kRuvElementNames[i]));
        cached = m_ruvFiles.insert(path, std::move(file));
    }
    const RuvElements& file = *cached;
    return file.parsed ? &file : nullptr;
}

// Fills the channel from the type file its own typeFileName names. With no readable file the
// channel stays unchanged; when an element is missing, the fields stored before it keep their new
// values and the later ones their old.
void DeviceDefinitions::ReadRuvFile(ChannelRecord& channel)
{
    TransmitterTypeBlock& type = channel.transmitterType;
    const QString path = ruvPathOf(platform::ansiFieldToString(type.typeFileName));
    const RuvElements* file = path.isEmpty() ? nullptr : ruvElements(path);
    if (!file)
        return;
    // Each value is stored before the next element is read; a missing one ends the read.
    auto read = [&](RuvElement element) {
        const std::optional<QString>& text = file->texts[std::size_t(element)];
        if (!text)
            platform::debugOutput(kReadRuvError);
        return text;
    };

    const auto location = read(RuvLocation);
    if (!location)
        return;
    const QStringList codes = location->split(QLatin1Char(','));
    for (int i = 0; i < codes.size() && i < 4; ++i)
        type.locationCodes[i] = std::uint8_t(ParseDefinitionNumber(codes[i]));

    const auto typeName = read(RuvTypeName);
    if (!typeName)
        return;
    storeName(*typeName, type.typeName, sizeof type.typeName, kNameBytes);

    const auto rfRange = read(RuvRfPowerRange);
    if (!rfRange)
        return;
    // The count is cut to one byte, so 256 becomes 0 and clears the table.
    type.rfPowerCount = std::uint8_t(ParseDefinitionNumber(*rfRange));
    if (type.rfPowerCount != 0) {
        const auto rfTable = read(RuvRfPowerTable);
        if (!rfTable)
            return;
        const QStringList items = rfTable->split(QLatin1Char(','));
        // The list gets exactly rfPowerCount entries: missing items stay 0x1000 and surplus ones
        // are dropped. A range of 3 with "0x1001,0x400A" gives 0x1001, 0x400A, 0x1000.
        type.rfPowerEntries.assign(type.rfPowerCount, 0x1000);
        for (int i = 0; i < items.size() && i < type.rfPowerCount; ++i)
            type.rfPowerEntries[std::size_t(i)] = std::uint16_t(ParseDefinitionNumber(items[i]));
    } else {
        type.rfPowerEntries.clear();
    }

    struct Byte { RuvElement element; std::uint8_t* field; };
    // Four single-byte values handled alike, in the order of RuvElement; the order decides which
    // are already stored when one is missing.
    for (const Byte& b : {Byte{RuvInputLevel, &type.inputLevel}, Byte{RuvAttStep, &type.attStep},
                          Byte{RuvAttMax, &type.attMax}, Byte{RuvAttMin, &type.attMin}}) {
        const auto text = read(b.element);
        if (!text)
            return;
        *b.field = std::uint8_t(ParseDefinitionNumber(*text));
    }

    const auto lcfRange = read(RuvLcfRange);
    if (!lcfRange)
        return;
    type.lcfCount = std::uint8_t(ParseDefinitionNumber(*lcfRange));
    if (type.lcfCount != 0) {
        const auto lcfTable = read(RuvLcfTable);
        if (!lcfTable)
            return;
        const QStringList items = lcfTable->split(QLatin1Char(','));
        // Sized like the RF power list, but missing items become 0.
        type.lcfEntries.assign(type.lcfCount, 0);
        for (int i = 0; i < items.size() && i < type.lcfCount; ++i)
            type.lcfEntries[std::size_t(i)] = std::uint8_t(ParseDefinitionNumber(items[i]));
    } else {
        type.lcfEntries.clear();
    }

    const auto phantom = read(RuvPhantom);
    if (!phantom)
        return;
    type.phantom = std::uint8_t(ParseDefinitionNumber(*phantom));
    // The low four bits of phantom become the upper half of phantomSwitch, and its lower half is
    // kept: phantom 0x03 with a switch of 0x21 gives 0x31.
    channel.transmitterSettings.phantomSwitch =
        std::uint8_t(((type.phantom & 0x0F) << 4) | (channel.transmitterSettings.phantomSwitch & 0x0F));
}

// Reads a file's RF power table and stores it as the default under the full file name, extension
// included. Each early return leaves the stored default as it was, since SetDefaultRfPowerTable is
// called only at the end.
void DeviceDefinitions::ReadRuvFile(const QString& fileName)
{
    RfPowerTable table;
    table.count = 2;
    // These starting values survive only where the file's list is shorter or its count is 0: a
    // list with one item replaces entry 0 and keeps 0x400A and 0x1000.
    table.entries[0] = 0x1001;
    table.entries[1] = 0x400A;
    table.entries[2] = 0x1000;
    QDomDocument doc;
    if (!parse(pathOf(fileName), doc))
        return;
    const auto location = elementText(doc, QStringLiteral("Location"));
    // Each lookup runs only if the one before it succeeded, so the single test of range below
    // covers all three elements.
    const auto typeName = location ? elementText(doc, QStringLiteral("TYPE_NAME")) : std::nullopt;
    const auto range = typeName ? elementText(doc, QStringLiteral("RF_POWER_TABLE_RANGE")) : std::nullopt;
    if (!range) {
        platform::debugOutput(kReadRuvError);
        return;
    }
    table.count = std::uint8_t(ParseDefinitionNumber(*range));
    if (table.count != 0) {
        const auto items = elementText(doc, QStringLiteral("RF_POWER_TABLE"));
        if (!items) {
            platform::debugOutput(kReadRuvError);
            return;
        }
        const QStringList list = items->split(QLatin1Char(','));
        for (int i = 0; i < list.size() && i < 3; ++i)
            table.entries[i] = std::uint16_t(ParseDefinitionNumber(list[i]));
    }
    m_manager.TransmitterTypes().SetDefaultRfPowerTable(fileName.toStdString(), table);
}

// Up to the clear, a missing file or element or a range of 0 leaves the present table alone; after
// it, the table is either rebuilt or stays empty.
void DeviceDefinitions::ReadOqbFile()
{
    QDomDocument doc;
    if (!parse(pathOf(QStringLiteral("Online_RUV_Table.oqb")), doc))
        return;
    const auto range = elementText(doc, QStringLiteral("TRANSMITTER_TYPE_RANGE"));
    if (!range) {
        platform::debugOutput(kOqbError);
        return;
    }
    const long long n = ParseDefinitionNumber(*range);
    if (n == 0)
        return;
    const auto table = elementText(doc, QStringLiteral("TRANSMITTER_TYPE_TABLE"));
    if (!table) {
        platform::debugOutput(kOqbError);
        return;
    }
    g_onlineTransmitterTypes.clear();
    // The range is 1 to 255: anything else is a broken file, and the table stays
    // absent as after a failed allocation (a huge count must not exhaust memory).
    if (n < 0 || n > 255) {
        platform::debugOutput(kOqbError);
        return;
    }
    g_onlineTransmitterTypes.assign(std::size_t(n), OnlineTransmitterTypeEntry{});
    const QStringList names = table->split(QLatin1Char(','));
    for (int i = 0; i < names.size(); ++i) {
        // Surplus names are dropped, with one message for each. With a range of 2 and "A, B, C", A
        // and B are stored and C is logged. Too few names leave the last entries at their defaults
        // without a message.
        if (i >= n) {
            platform::debugOutput(kOqbMismatch);
            continue;
        }
        OnlineTransmitterTypeEntry& entry = g_onlineTransmitterTypes[std::size_t(i)];
        // Each named entry carries the size of the whole table, not its own position: with a range
        // of 3 they all hold 3.
        entry.count = std::uint8_t(n);
        storeName(names[i].trimmed(), entry.name, sizeof entry.name, kOnlineNameBytes);
    }
}
