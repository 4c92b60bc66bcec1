/*
 * Builds the setting list as text and adds it to a CSV file. ExportSettingListFile takes the
 * existing content, or a fresh title and header, appends the result of SettingListSnapshot and
 * saves the whole file again. A snapshot has one line from channelRow for each row with a channel,
 * followed by the remote units. The header and channelRow both leave out the same 19 base unit
 * columns outside region 1, so a change to one needs the matching change in the other.
 */
#include "files/SettingListExport.h"

#include "files/SettingsFileSave.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/SettingListHeadings.h"
#include "platform/AnsiText.h"
#include "platform/CheckedOpen.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

// A snapshot is a few kilobytes, added once a close; a larger day's file is
// refused unread rather than held in memory whole.
constexpr qint64 kMaxSettingListBytes = 64 * 1024 * 1024;

// Titles 1 to 19 match what channelRow adds in region 1: cells 2 to 11, eight flags and cell 13,
// or 10 + 8 + 1. Without them 61 titles become 42.
constexpr int kFirstBaseUnitTitle = 1;
constexpr int kLastBaseUnitTitle = 19;
// Carries its own comma, as the results of cell() and onOff() do, so the pieces of a row can
// simply be joined.
const QString kNoFunction = QStringLiteral("NO FUNCTION,");

bool renamedInRegionOne(int title) { return title == 0 || (title >= 25 && title <= 28) || (title >= 30 && title <= 38); }

// A field as CSV needs it: quoted only when it holds a comma or a quote.
QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')))
        return text;
    // Inner quotes are doubled before the outer ones are added: a"b,c becomes "a""b,c".
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A row without a text source still gives an empty field with its comma, so the columns after it
// keep their places. Ampersands are removed from the text.
QString cell(const SettingListSources::Row& row, int column)
{
    QString text = row.cellText ? row.cellText(column) : QString();
    text.remove(QLatin1Char('&'));
    return csvField(text) + QLatin1Char(',');
}

QString onOff(std::uint8_t flag) { return flag ? QStringLiteral("ON,") : QStringLiteral("OFF,"); }

// The address holds its bytes in network order; after the conversion the first byte in memory is
// printed first, whatever the machine's own byte order.
QString dotted(std::uint32_t networkOrder)
{
    const std::uint32_t a = qFromBigEndian(networkOrder);
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

QString channelRow(const SettingListSources& s, const SettingListSources::Row& row)
{
    const CDataManager& data = *s.data;
    // An address of 0 means that no receiver was found for the channel. Both records then stay
    // null, and the flag columns read NO FUNCTION.
    const std::uint32_t address = data.Devices().FindReceiverIpByChannel(row.channel->id);
    const ReceiverRecord* receiver = address ? data.Devices().FindReceiver(address) : nullptr;
    const BaseUnitRecord* baseUnit = address ? data.Devices().FindBaseUnit(address) : nullptr;
    const bool regionOne = s.location == 1;
    const bool portable = receiver && receiver->modelCode == kModelDezH07CK;

    QString line = cell(row, 1);
    if (regionOne) {
        for (int c = 2; c <= 11; ++c)
            line += cell(row, c);
        // The base unit's flags belong to the portable receiver it holds.
        for (int i = 0; i < 8; ++i)
            line += portable && baseUnit ? onOff(baseUnit->baseUnitBlock.alertFunctions[i]) : kNoFunction;
        line += cell(row, 13);
    }
    // Columns 12 and 24 of the property list are not copied; eight separate flag fields stand in
    // the place of each.
    for (int c = 14; c <= 23; ++c)
        line += cell(row, c);
    // A portable receiver has its flags in the base unit columns, so here it gets NO FUNCTION. The
    // eighth flag is written only for kModelDezM08CK; other models show NO FUNCTION there.
    for (int i = 0; i < 8; ++i) {
        if (!receiver || portable)
            line += kNoFunction;
        else if (i < 7 || receiver->modelCode == kModelDezM08CK)
            line += onOff(receiver->receiverBlock.alertFunctions[i]);
        else
            line += kNoFunction;
    }
    line += cell(row, 25);
    line += cell(row, 26);
    if (s.allTunersVisible) {
        line += cell(row, 27);
        line += cell(row, 28);
    } else {
        // The two texts are looked up by channel id. A look-up that was not supplied gives an
        // empty field, so the row keeps its length.
        const QString gpCh = s.allTunersGpCh ? s.allTunersGpCh(row.channel->id) : QString();
        const QString frequency = s.allTunersFrequency ? s.allTunersFrequency(row.channel->id) : QString();
        line += csvField(gpCh) + QLatin1Char(',') + csvField(frequency) + QLatin1Char(',');
    }
    for (int c = 29; c <= 47; ++c)
        line += cell(row, c);
    return line + QStringLiteral("\r\n");
}

} // namespace

QByteArray SettingListTitleAndHeader(int location)
{
    QString text = QStringLiteral("Receivers and Transmitters\r\n");
    for (int i = 0; i < kSettingListColumnCount; ++i) {
        if (location != 1 && i >= kFirstBaseUnitTitle && i <= kLastBaseUnitTitle)
            continue;
        const std::string_view title = kSettingListHeadings[std::size_t(i)];
        if (location == 1 && renamedInRegionOne(i))
            text += QStringLiteral("Rx ");
        // Titles are added as they stand, with no comma or line end, so the separators have to be
        // part of the headings table. The length is passed because a string_view need not end in a
        // null.
        text += QString::fromLatin1(title.data(), qsizetype(title.size()));
    }
    return platform::toAnsi(text);
}

QByteArray SettingListSnapshot(const SettingListSources& s)
{
    QString text;
    if (s.data) {
        for (const SettingListSources::Row& row : s.rows)
            if (row.channel)
                text += channelRow(s, row);
    }
    text += QStringLiteral("\r\n\r\n\r\nOthers\r\n");
    text += QStringLiteral("Type,IP Address,Name\r\n");
    if (s.data) {
        // The loop is held to the smaller of the two counts and, below, to the size of the address
        // table, so g_remoteUnitIps is not read past its end.
        const int count = std::min(g_remoteUnitCount, int(s.data->Devices().RemoteUnits().size()));
        for (int i = 0; i < count && i < kAddressTableSize; ++i) {
            const RemoteUnitRecord* unit = s.data->Devices().FindRemoteUnit(g_remoteUnitIps[i]);
            if (!unit)
                continue;
            const QString address = dotted(unit->address);
            // A name of blanks alone is empty after trimming, and the unit is then listed under
            // its address.
            QString name = platform::ansiFieldToString(unit->name).trimmed();
            if (name.isEmpty())
                name = address;
            text += QStringLiteral("ZAV-51,") + address + QLatin1Char(',') + csvField(name) + QStringLiteral(",\r\n");
        }
    }
    return platform::toAnsi(text);
}

bool ExportSettingListFile(const QString& path, const SettingListSources& sources, QString* error)
{
    QByteArray content;
    QFile existing;
    if (QFileInfo::exists(path)) {
        QString why;
        // A file that cannot be opened or is over the limit ends the export here, before anything
        // is written, so the existing file stays as it is.
        if (platform::openForReading(existing, path, kMaxSettingListBytes, &why) != platform::OpenCheck::Opened) {
            if (error)
                *error = platform::saveFailureText(path, why);
            return false;
        }
        content = existing.readAll();
        existing.close();
    } else {
        content = SettingListTitleAndHeader(sources.location);
    }
    content += SettingListSnapshot(sources);
    // A short write counts as a failure: the callback succeeds only when every byte was taken.
    return SaveFileAtomically(
        path, [&content](QIODevice& file) { return file.write(content) == content.size(); }, error);
}
