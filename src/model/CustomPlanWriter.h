#pragma once
// Writing imported custom plans into the databases: their user groups into
// both plan tables for every destination of the band block, the TV-channel
// rules that disable standard channels, and a band block back to the
// standard plan. The plans are the state's imported images, by position.
#include "model/CustomPlanState.h"

#include <QVariantList>

class ChannelPlanTree;
class CustomPlanStore;

class CustomPlanWriter {
public:
    CustomPlanWriter(CustomPlanState& state, CustomPlanStore& store, const ChannelPlanTree& tree);

    bool WriteUserGroups(int k);
    bool DeleteUserGroups(std::uint8_t code);
    bool InsertUserGroup(int k, int g, std::uint8_t block);
    bool ApplyTvChannelRules(int k);
    bool EnableAllChannels(std::uint8_t code);
    bool ResetBandBlockToDefault(std::uint8_t code);
    bool IsFrequencyUsable(int k, double mhz);

private:
    // The columns every row of one user group shares, up to GROUP_INDEX, per destination.
    QVariantList groupColumns(std::uint8_t destination, std::uint8_t block, std::uint8_t bandCode, int g) const;
    // The group's channels under one destination in both tables; false when
    // the adviser table has no group of the band. Throws on a database error.
    bool insertGroupRows(const CustomGroupEntry& group, int channels, const QVariantList& columns,
                         std::uint8_t bandCode, int& cpaGroupIndex);

    CustomPlanState& m_state;
    CustomPlanStore& m_store;
    const ChannelPlanTree& m_tree;
};
