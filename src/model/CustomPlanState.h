#pragma once
// The working state of the custom channel-plan tools: the region's custom
// sources, and what the dialogs and the steps of an export, an extraction
// or an import read and set, with the progress window that shows the steps.
#include "model/CustomPlanBlocks.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class QFile;

// The progress window of the custom channel-plan dialog (0 to 100).
class CustomPlanProgress {
public:
    virtual ~CustomPlanProgress() = default;
    virtual void SetPosition(int position) = 0; // repaints at once
};

// A band of a band block as the channel-plan table names it.
struct CustomPlanBandInfo {
    QString bandName;
    std::uint8_t bandIndex = 0;
    std::uint8_t maxGroupIndex = 0;
};

struct CustomPlanState {
    CustomPlanState();
    ~CustomPlanState();
    CustomPlanState(const CustomPlanState&) = delete;
    CustomPlanState& operator=(const CustomPlanState&) = delete;

    // Position of a band-block code among the sources, -1 when none.
    int SourcePosition(std::uint8_t code) const;

    // The state owns the window from then on.
    void SetProgressWindow(std::unique_ptr<CustomPlanProgress> window);
    // Moves the window's bar; without a window nothing is kept.
    void SetProgress(int position);
    CustomPlanProgress* ProgressWindow() const { return m_progress.get(); }

    std::uint8_t sourceCount = 0;
    std::uint8_t sourceCodes[kCustomPlanMaxSources] = {};
    QString bandBlockNames[kCustomPlanMaxSources];
    QString sourceNames[kCustomPlanMaxSources];
    QHash<std::uint8_t, std::uint8_t> sourceMap;          // code -> region
    QHash<std::uint8_t, QString> nameMap;                 // code -> band-block name
    QHash<std::uint8_t, std::uint8_t> positionMap;        // code -> source position
    QHash<std::uint8_t, std::uint8_t> tvCountMap;         // code -> TV_CHANNEL rows
    QHash<std::uint8_t, CustomPlanBandInfo> bandInfoMap;  // band code -> band info
    std::vector<std::uint8_t> importCodes;
    std::vector<std::uint8_t> exportCodes;
    int exportCount = 0;
    QStringList importPaths;
    std::vector<std::unique_ptr<QFile>> importFiles;
    std::vector<std::unique_ptr<CustomPlanImage>> importImages;
    CustomPlanImage workImage{};
    QString importedPaths[kCustomPlanMaxSources];
    QString exportedPaths[kCustomPlanMaxSources];
    QStringList userLists[kCustomPlanMaxSources];
    int importedCount = 0;
    int importedSourcePositions[kCustomPlanMaxSources] = {};
    int progressPosition = 0;
    int unusable[kCustomPlanMaxSources] = {};
    int unusableAtStart[kCustomPlanMaxSources] = {};
    int unusableCandidate[kCustomPlanMaxSources] = {};

private:
    std::unique_ptr<CustomPlanProgress> m_progress;
};
