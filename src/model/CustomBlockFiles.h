#pragma once
// The custom channel-plan blocks that settings and adviser files carry, one
// per source: written from the databases, and read back and compared with
// them when such a file is loaded.
#include "model/CustomPlanStore.h"

class QIODevice;
class ModelHost;

enum class BlockWriting : int { Written = 0, BuildFailed = -1, OpenFailed = -2 };

class CustomBlockFiles {
public:
    CustomBlockFiles(CustomPlanState& state, CustomPlanStore& store, const ModelHost& host);

    // A null file builds the blocks without writing them.
    BlockWriting WriteCustomBlocks(QIODevice* file, const QString& customName, bool useChannelPlan, bool useAdviser);
    // Block `i` of the file against source `i`. Bit 0 of flags is set when
    // the block carries a custom plan.
    PlanComparison ReadCustomBlocks(int& flags, QIODevice& file, int i, bool checkRegion, bool useChannelPlan,
                                    bool useAdviser);

private:
    bool configuredNameSet(int source) const;

    CustomPlanState& m_state;
    CustomPlanStore& m_store;
    const ModelHost& m_host;
};
