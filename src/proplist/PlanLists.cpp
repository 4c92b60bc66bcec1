/*
 * Turns the channel plan tree into lookup lists: destinations by receiver type, band blocks by
 * destination and bands by band block. BuildPlanLists fills the full lists and the code-to-name
 * maps, then derives a recommended subset with the same keys. Names are shown in parentheses when
 * their code is not recommended, and the code lookups accept either form. Index lookups work on
 * the recommended lists, so their results do not fit the full ones.
 */
#include "proplist/PlanLists.h"

#include "model/ChannelPlanTree.h"

namespace {

// Gives -2 when there is no list for the key and -1 when the list lacks the code, so callers can
// tell the two apart.
int positionOf(const PlanList* list, int code)
{
    if (!list)
        return -2;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].code == code)
            return int(i);
    return -1;
}

// Searches the lists of all keys, so a code recommended under one key counts as recommended
// everywhere.
bool inList(const QHash<int, PlanList>& lists, int code)
{
    for (const PlanList& list : lists)
        for (const PlanEntry& e : list)
            if (e.code == code)
                return true;
    return false;
}

QString parenthesised(const QString& name, bool recommended)
{
    return recommended || name.isEmpty() ? name : QLatin1Char('(') + name + QLatin1Char(')');
}

QString withoutParentheses(const QString& text)
{
    if (text.size() >= 2 && text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')))
        return text.mid(1, text.size() - 2);
    return text;
}

// Reverse search through the name map, after removing one outer pair of parentheses; -1 when no
// name matches.
int codeOfName(const QHash<int, QString>& names, const QString& text)
{
    const QString name = withoutParentheses(text);
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (it.value() == name)
            return it.key();
    return -1;
}

} // namespace

void PlanLists::BuildPlanLists(const ChannelPlanTree& tree)
{
    m_full = {};
    m_destinationNames.clear();
    m_bandBlockNames.clear();
    m_bandNames.clear();
    for (const ChannelPlanRegion& region : tree.regions) {
        // Runs before the check for a repeated code, so a destination is listed under each of its
        // receiver types even when its band blocks are already stored.
        m_full.destinations[region.receiverType].push_back({region.destinationCode, region.simukeName});
        m_destinationNames.insert(region.destinationCode, region.simukeName);
        // A code met again under another receiver type keeps its first lists.
        if (m_full.bandBlocks.contains(region.destinationCode))
            continue;
        PlanList& blocks = m_full.bandBlocks[region.destinationCode];
        for (const ChannelPlanBandBlock& block : region.bandBlocks) {
            blocks.push_back({block.bandBlockCode, block.bandBlockName});
            m_bandBlockNames.insert(block.bandBlockCode, block.bandBlockName);
            if (m_full.bands.contains(block.bandBlockCode))
                continue;
            PlanList& bands = m_full.bands[block.bandBlockCode];
            for (const ChannelPlanBand& band : block.bands) {
                bands.push_back({band.bandCode, band.bandName});
                m_bandNames.insert(band.bandCode, band.bandName);
            }
        }
    }
    // Has to come last, as it filters the full lists just built.
    BuildRecommendedPlanLists(tree.Recommended());
}

void PlanLists::BuildRecommendedPlanLists(const RecommendedPlanItems& recommended)
{
    // Each key is kept even if nothing under it passes, leaving an empty list. An index lookup
    // there gives -1, not the -2 of an unknown key.
    const auto filter = [](const QHash<int, PlanList>& from, auto keep) {
        QHash<int, PlanList> out;
        for (auto it = from.cbegin(); it != from.cend(); ++it) {
            PlanList& list = out[it.key()];
            for (const PlanEntry& e : it.value())
                if (keep(e.code))
                    list.push_back(e);
        }
        return out;
    };
    const RecommendedPlanItems& r = recommended;
    m_recommended.destinations = filter(m_full.destinations, [&r](int c) { return r.Destination(c); });
    m_recommended.bandBlocks = filter(m_full.bandBlocks, [&r](int c) { return r.BandBlock(c); });
    m_recommended.bands = filter(m_full.bands, [&r](int c) { return r.Band(c); });
}

QString PlanLists::GetDestinationName(int code) const
{
    return parenthesised(m_destinationNames.value(code), inList(m_recommended.destinations, code));
}

QString PlanLists::GetBandBlockName(int code) const
{
    return parenthesised(m_bandBlockNames.value(code), inList(m_recommended.bandBlocks, code));
}

QString PlanLists::GetBandName(int code) const
{
    return parenthesised(m_bandNames.value(code), inList(m_recommended.bands, code));
}

int PlanLists::FindDestinationCode(const QString& text) const { return codeOfName(m_destinationNames, text); }
int PlanLists::FindBandBlockCode(const QString& text) const { return codeOfName(m_bandBlockNames, text); }
int PlanLists::FindBandCode(const QString& text) const { return codeOfName(m_bandNames, text); }

// The pointer leads into the hash itself, so it must not be kept across a rebuild of the lists.
const PlanList* PlanLists::listOf(const QHash<int, PlanList>& lists, int key)
{
    const auto it = lists.constFind(key);
    return it == lists.cend() ? nullptr : &it.value();
}

QStringList PlanLists::namesOf(const PlanList& list)
{
    QStringList out;
    for (const PlanEntry& e : list)
        out << e.name;
    return out;
}

// With codes 1, 2 and 3 in the full list and 1 and 3 recommended, code 3 gives index 1 and code 2
// gives -1.
int PlanLists::FindDestinationIndex(int receiverType, int code) const
{
    return positionOf(listOf(m_recommended.destinations, receiverType), code);
}

int PlanLists::FindBandBlockIndex(int destinationCode, int bandBlockCode) const
{
    return positionOf(listOf(m_recommended.bandBlocks, destinationCode), bandBlockCode);
}

int PlanLists::FindBandIndex(int bandBlockCode, int bandCode) const
{
    return positionOf(listOf(m_recommended.bands, bandBlockCode), bandCode);
}
