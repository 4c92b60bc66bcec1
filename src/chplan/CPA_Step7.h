#pragma once
// Step 7: one row per selected band, the groups of the chosen type with
// their available channels, one choice per band, and the channel lists
// that the later steps take from the choices.
#include "chplan/CPA_Page.h"
#include "platform/MessageTarget.h"

#include <QByteArrayView>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

class CXListCtrlChPlan;
class CpaPresetDatabase;
class QIODevice;
class QPushButton;
class QRadioButton;
struct CpaChannelEntry;
struct CpaFormatRow;

struct CpaGroupOption {
    int value = 0; // index into the row's group lists; 9999 "Do Not Use"
    int availableCount = 0;
    quint8 groupIndex = 0; // CPA_GROUP_INDEX; 255 "Do Not Use"
};

class CCPA_Step7 final : public CCPA_Page, public platform::MessageTarget {
    Q_OBJECT
public:
    using ChannelList = std::vector<const CpaFormatRow*>;
    using ListPair = std::pair<std::vector<ChannelList>, std::vector<ChannelList>>;
    static constexpr int kNoChoice = 9999;
    static constexpr quint8 kDoNotUse = 255;

    CCPA_Step7(CChannelPlanAdvisor& advisor, QWidget* parent);
    ~CCPA_Step7() override;

    CXListCtrlChPlan& list() { return *m_list; }
    int groupType() const { return m_type; }
    QString totalText() const;
    QRadioButton& typeButton(int type) { return *m_typeButtons[static_cast<size_t>(type)]; }
    const std::unordered_map<int, quint8>& choices() const { return m_choices; }
    const std::vector<CpaGroupOption>& options(int row) const { return m_options[static_cast<size_t>(row)]; }
    // Shows or hides "Custom GP" (only for the region's custom database).
    void ShowCustomType(bool shown);

    bool IsFrequencyAvailable(qint64 kHz) const;
    std::pair<ChannelList, ChannelList> SplitGroupChannels(const std::vector<CpaChannelEntry>& channels) const;
    void RefreshGroupList();
    void OnGroupType(int type);
    ListPair EvaluateBandGroups(int row, quint8 simukeCode, quint8 bandCode, quint8 bandPosition);
    int ChooseDefaultGroup(QStringList& texts, std::vector<CpaGroupOption>& options, int row);
    int CollectChosenChannels();
    int CollectRecommendedChannels(bool countOnly);
    void OnGroupChoice(int row, int column, const QString& text, const CpaGroupOption& option);
    // Back to type 0 with no rows remembered (the wizard's Clear).
    void Reset();
    // Takes a restored or loaded type without evaluating (entering the step does).
    void ShowType(int type);

    // User channel lists (".chplan"): one frequency in MHz per line.
    void OnSelectFile();
    void OnSummary();
    QString userListFileText() const;
    int MatchUserFrequencies();

protected:
    platform::Result onMessage(platform::Message& message) override;

private:
    bool offers(const QString& memo, quint8 presetType) const;
    void setTotal(int total);
    // The type's button checked, the file button offered for user lists.
    void checkType(int type);
    void freeRows();
    // Rows as tall as the list's font needs and the first columns as wide as
    // their texts; the groups' column takes the rest of the width.
    void fitTable();
    int textWidth(int column) const;

    CXListCtrlChPlan* m_list = nullptr;
    std::vector<QRadioButton*> m_typeButtons;
    QPushButton* m_selectFile = nullptr;
    QPushButton* m_summary = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_fileName = nullptr;
    int m_type = 0;
    int m_previousType = 0;
    bool m_typeChanged = false;
    std::unordered_map<int, quint8> m_choices; // row -> CPA_GROUP_INDEX, 255 "Do Not Use"
    std::vector<std::vector<ChannelList>> m_rowLists;
    std::vector<std::vector<ChannelList>> m_rowUnavailable;
    std::vector<std::vector<CpaGroupOption>> m_options;
    mutable bool m_reportedOutsideMap = false;
};
