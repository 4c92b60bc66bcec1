#pragma once
// The rows the custom channel-plan databases hold for the region's band
// blocks, read when the custom setting dialog opens, so that a cancel can
// put every source back as it was. Values are kept as the databases hold
// them and go back as bound parameters.
#include <QVariantList>
#include <vector>

class ChannelPlanDatabase;
class ModelHost;

class SavedPlanRows {
public:
    struct SourceRows {
        std::vector<QVariantList> channelPlan; // CHP_format
        std::vector<QVariantList> adviser;     // CPA_format
        std::vector<QVariantList> tvChannels;  // TV_CHANNEL of the region
    };

    // Reads the rows of every source of the database. False after a
    // database error, which the host hears of; then nothing is kept.
    bool Load(ChannelPlanDatabase& database, const ModelHost& host);
    // All rows were read.
    bool complete() const { return m_complete; }
    const std::vector<SourceRows>& sources() const { return m_sources; }

    // Writes one source's rows back over what the tables hold for its band
    // block: each table's delete and inserts in one transaction, rolled
    // back on an error. The database's progress bar moves to base + k x step
    // (k 16, 35, 51, 68, 84). False after a database error, which the host
    // hears of; the tables written before it stay written.
    bool Restore(ChannelPlanDatabase& database, const ModelHost& host, int source, double base, double step) const;

private:
    std::vector<SourceRows> m_sources;
    bool m_complete = false;
};
