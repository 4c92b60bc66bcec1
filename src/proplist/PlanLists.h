#pragma once
// The channel-plan look-up lists of the property list's row build: per
// receiver type its destinations, per destination its band blocks, per band
// block its bands. The full set holds every entry; the recommended set only
// those the GP/CH display setting recommends (all of them while it is off).
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class ChannelPlanTree;
class RecommendedPlanItems;

struct PlanEntry {
    int code;
    QString name;
};
using PlanList = std::vector<PlanEntry>;

struct PlanListSet {
    QHash<int, PlanList> destinations; // receiver type -> regions
    QHash<int, PlanList> bandBlocks;   // destination code -> band blocks
    QHash<int, PlanList> bands;        // band-block code -> bands
};

class PlanLists {
public:
    // Both sets from the tree, the recommended one by the tree's recommendation.
    void BuildPlanLists(const ChannelPlanTree& tree);
    // The recommended set alone, after the display setting changed.
    void BuildRecommendedPlanLists(const RecommendedPlanItems& recommended);

    const PlanListSet& full() const { return m_full; }
    const PlanListSet& recommended() const { return m_recommended; }

    // Names from the plan's code maps, in parentheses when not recommended.
    QString GetDestinationName(int code) const;
    QString GetBandBlockName(int code) const;
    QString GetBandName(int code) const;
    // A cell text back to its code (enclosing parentheses ignored); -1 when unknown.
    int FindDestinationCode(const QString& text) const;
    int FindBandBlockCode(const QString& text) const;
    int FindBandCode(const QString& text) const;
    // Position in the recommended list of the key: -2 without a list, -1 when absent.
    int FindDestinationIndex(int receiverType, int code) const;
    int FindBandBlockIndex(int destinationCode, int bandBlockCode) const;
    int FindBandIndex(int bandBlockCode, int bandCode) const;
    // The recommended list's names, or null without a list for the key.
    static const PlanList* listOf(const QHash<int, PlanList>& lists, int key);
    static QStringList namesOf(const PlanList& list);

private:
    PlanListSet m_full, m_recommended;
    QHash<int, QString> m_destinationNames, m_bandBlockNames, m_bandNames;
};
