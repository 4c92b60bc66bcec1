#pragma once
// The settings-file readers' host for the fuzz targets: it keeps nothing but
// the data manager, so a target checks that building from any file stays
// within the model's tables.
#include "files/SettingsFileReadHost.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"

#include <cstdlib>

namespace fuzz {

class SettingsReadHost final : public SettingsFileReadHost {
public:
    explicit SettingsReadHost(CDataManager& data) : m_data(data) {}
    CDataManager& data() override { return m_data; }
    DeviceDefinitions* definitions() override { return nullptr; }
    int location() const override { return 1; }
    bool isBusy() const override { return false; }
    void addReceiverSocket(std::uint32_t, bool) override {}
    void addRemoteUnitSocket(std::uint32_t) override {}
    void addBaseUnitSocket(std::uint32_t) override {}
    void removeReceiverSocket(std::uint32_t) override {}
    void removeRemoteUnitSocket(std::uint32_t) override {}
    void removePairingEntry(std::uint32_t) override {}
    void setStatusPageCount(int pages) override
    {
        if (pages < 1 || pages > 17)
            std::abort();
    }
    void bindStatusRow(int page, int row, std::uint32_t, std::int32_t) override
    {
        if (page < 0 || page >= 17 || row < 0 || row >= 82)
            std::abort();
    }
    void setStatusPageName(int, const QString&) override {}
    void statusPagesBuilt(int) override {}
    void setLoadMode(int mode, int) override
    {
        if (mode < 0 || mode > 2)
            std::abort();
    }
    void reloadAnalyzerReceivers() override {}
    void progress(int percent, bool) override
    {
        if (percent < 0 || percent > 100)
            std::abort();
    }
    void waitWithMessages(int) override {}
    void reportRegionError() override {}

    // After a build: the tables within the model's limits.
    static void checkLimits(const CDataManager& data)
    {
        if (g_receiverCount > kMaxReceivers || g_remoteUnitCount > kMaxRemoteUnits || g_baseUnitCount > kMaxBaseUnits
            || int(data.Devices().Receivers().size()) > kMaxReceivers)
            std::abort();
    }

private:
    CDataManager& m_data;
};

} // namespace fuzz
