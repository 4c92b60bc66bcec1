#pragma once
// The ".src" exchange files of custom plans: export of the sources' plans
// from the databases, extraction of the custom blocks of settings and
// adviser files into ".src" files, and import with the checks that refuse
// a broken, duplicate or foreign file before anything is written.
#include "model/CustomPlanState.h"

class QIODevice;
class CustomPlanStore;
class CustomPlanWriter;
class ModelHost;

// The file an extraction reads (the import/export dialog's kinds).
enum class SourceFileKind : int { SettingsFile = 1, AdviserFile = 2 };

// What an imported plan leaves usable of its band block.
enum class ImportedPlanUse : int {
    Nothing = 0,          // no TV channel in use, or no standard channel and no user group
    StandardChannels = 1, // its standard channels stay enabled
    UserGroupsOnly = 2,   // usable where a user channel lies outside the blocked TV channels
};

class SrcFileExchange {
public:
    SrcFileExchange(CustomPlanState& state, CustomPlanStore& store, CustomPlanWriter& writer, const ModelHost& host);

    // ---- Export and extraction -------------------------------------------
    bool ExportSrcFiles(const QString& folder, const QString& customName);
    // The band block's plan into workImage, and into a ".src" file of
    // `folder` unless the folder is empty.
    bool BuildCustomBlock(bool useChannelPlan, const QString& folder, const QString& customName, std::uint8_t code,
                          bool useAdviser);
    // Another kind than the two extracts nothing and succeeds.
    bool ReadSourceFile(SourceFileKind kind, const QString& path, const QString& folder, const QString& customName,
                        bool withUserList);
    bool ExtractFromSettingsFile(const QString& path, const QString& folder, const QString& customName);
    bool ExtractFromCpaFile(const QString& path, const QString& folder, const QString& customName, bool withUserList);
    bool WriteSrcFromBlock(QIODevice& file, const QString& folder, const QString& customName);

    // ---- Import --------------------------------------------------------
    bool ImportSrcFiles();
    bool ImportOneSrcFile(const QString& path);
    bool OpenImportFile(const QString& path);
    bool ReadImportHeader(QIODevice& file);
    bool ReadImportBody(int fileIndex);
    ImportedPlanUse ClassifyImportedPlan(int k) const;
    bool HasUsableUserChannel(int k);
    void ClearFileList();
    void CloseFiles();

private:
    enum class Refusal { None, Broken, Duplicate, OtherRegion, AllUnusable };

    // Reads and checks the headers and bodies of the opened files; the first refusal ends it.
    Refusal checkImportFiles();
    // Every source unusable after the import: the import's own are set back.
    bool allSourcesUnusable(std::size_t firstImage);
    // Writes the checked plans in one batch per connection; false when a write failed.
    bool writeImportedPlans(std::size_t firstImage, std::vector<std::uint8_t>& codes);
    QString exportFileName(std::uint8_t code, const QString& customName) const;
    // Logs why a file or step is refused (the box says only that it is) and
    // shows the custom-plan dialog's box (error icon, OK); false.
    bool refuse(const char* why, const QString& text, const QString& caption) const;
    void showBox(const QString& text, const QString& caption) const;
    void showBox(Refusal refusal) const;

    CustomPlanState& m_state;
    CustomPlanStore& m_store;
    CustomPlanWriter& m_writer;
    const ModelHost& m_host;
};
