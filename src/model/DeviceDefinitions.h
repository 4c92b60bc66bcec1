#pragma once
// The XML definition files of the program folder: base-unit models ("*.zq"),
// receiver models ("*.dez"), transmitter types ("*.ruv") and the online
// transmitter table ("Online_RUV_Table.oqb"). Nothing here talks to the user:
// an unparsable file is skipped, a missing element leaves a debugger line.
#include "model/DeviceRecords.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <optional>

class CDataManager;

class DeviceDefinitions {
public:
    DeviceDefinitions(CDataManager& manager, QString programFolder);

    const QString& programFolder() const { return m_folder; }

    // Start-up loaders, in the order the frame calls them.
    void LoadZqDefinitions();
    void LoadDezDefinitions();
    // Registers the region's types; writes "Unknown.ruv" when none applies;
    // then reads the four default RF power tables.
    void LoadRuvDefinitions();

    // Checks of one file by title (name without extension).
    bool CheckZqFile(const QString& title);
    bool CheckDezFile(const QString& title);
    bool CheckRuvFile(const QString& title);
    // Writes the default type file at `path` and registers "Unknown".
    bool CreateRuvFile(const QString& path);

    // Whether the program folder holds the type file of a title (a type's
    // file name as the type list keeps it, without ".ruv").
    bool HasRuvFile(const QString& title) const;
    // Fills the channel's type block from the file its typeFileName names.
    void ReadRuvFile(ChannelRecord& channel);
    // Reads only the RF power table of `fileName` (with extension) into the defaults.
    void ReadRuvFile(const QString& fileName);
    // Reads the online transmitter table into g_onlineTransmitterTypes.
    void ReadOqbFile();

    static constexpr int kRuvElementCount = 11;

private:
    // The elements ReadRuvFile takes from a type file, kept while the file's
    // bytes stay: a settings file names the same few types over and over, and
    // reading a file costs little beside parsing it.
    struct RuvElements {
        QByteArray bytes;
        bool parsed = false;
        std::array<std::optional<QString>, kRuvElementCount> texts;
    };
    const RuvElements* ruvElements(const QString& path);

    bool checkModelFile(const QString& title, bool baseUnit);
    QString pathOf(const QString& fileName) const;
    QString ruvPathOf(const QString& title) const;

    CDataManager& m_manager;
    QString m_folder;
    QHash<QString, RuvElements> m_ruvFiles;
};

// Integer of a definition-file text: leading blanks, then "0x" and hex digits
// or decimal digits after an optional sign; stops at the first other character.
long long ParseDefinitionNumber(const QString& text);
