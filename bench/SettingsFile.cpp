// A full settings file: 41 receivers (14 portable, one in each of 14 base
// units), 9 remote units, 17 full pages, 256 omitted addresses, five custom
// channel-plan blocks from the shipped region-1 databases, adviser lists of
// 100 entries each and two trace lists of 8 traces of 9,601 points. Measures
// the write into memory, the application of the 41 receiver records with
// the shipped transmitter types, the reading of the whole file into a new
// configuration (without and with the waits that let queued work run), and
// the close-time comparison of the configuration with the file on disk.
#include "config/Config.h"
#include "files/SettingsFileApplier.h"
#include "files/SettingsFileLayout.h"
#include "files/SettingsFileReadHost.h"
#include "files/SettingsFileReader.h"
#include "files/SettingsFileRecords.h"
#include "files/SettingsFileWriter.h"
#include "model/AddressTables.h"
#include "model/CpaConfig.h"
#include "model/DataManager.h"
#include "model/DeviceDefinitions.h"
#include "model/ModelHost.h"
#include "platform/Clock.h"
#include "platform/ComparingDevice.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"
#include "model/StatusPageCount.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <cstring>
#include <memory>

namespace {

// Builds one maximal configuration on first use and times the settings file code against it. The
// world holds a data manager and transmitter definitions, but much of the state, such as the
// address tables, channel id counter and analyzer configuration, is process-wide. The write and
// compare benchmarks serialise that state; the read benchmarks serialise it once, then clear the
// address tables and let the applier refill them through a separate manager. Later benchmarks
// therefore run on tables left by earlier ones.
QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_SettingsFile";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Makes the model report a custom plan as active; the write benchmark checks that exactly five
// custom blocks come out.
class CustomPlanHost : public StandaloneModelHost {
public:
    bool customPlanActive() const override { return true; }
};

// Members are built in this order and destroyed in reverse: the manager takes the host, and the
// definitions take the manager. The constructor also fills process-wide tables, so two worlds
// cannot coexist.
struct World {
    CustomPlanHost host;
    CDataManager data{host};
    std::unique_ptr<DeviceDefinitions> definitions;

    World()
    {
        const QString shipped = QCoreApplication::applicationDirPath();
        platform::setProgramFolderOverride(shipped);
        resetConfiguration();
        g_location = 1;
        g_chpDbPath = QStringLiteral("\\ChpDB_Japan.mdb");
        g_cpaDbPath = QStringLiteral("\\CpaDB_Japan.mdb");
        g_cpaTvChannelDbPath = QStringLiteral("\\CpaTvChannel.mdb");
        // The code 101 stands in both the first and the last slot, so the expected count of five
        // is per slot and not per distinct code.
        const std::uint8_t codes[5] = {101, 105, 110, 114, 101};
        g_sourceCodeCount = 5;
        for (int s = 0; s < 5; ++s) {
            // Slots count from 1, so s = 0 to 4 fills 1 to 5. The first index matches the location
            // set above.
            g_sourceCodes[1][s + 1] = codes[s];
            g_sourceNames[1][s + 1] = QStringLiteral("plan%1.src").arg(s);
        }
        definitions = std::make_unique<DeviceDefinitions>(data, shipped);
        // The definitions must be loaded before the receiver loop, which passes them to each
        // registration.
        definitions->LoadRuvDefinitions();

        ClearDeviceAddresses();
        g_nextChannelId = 0;
        g_statusPageCount = kMaxStatusPages;
        // One running row number per page. All pages advance together, so channel k of receiver i
        // gets row 2 * i + k on each page: the second channel of receiver 3 is on row 7.
        int row[kMaxStatusPages] = {};
        for (int i = 0; i < kMaxReceivers; ++i) {
            // The constant is in host order and htonl turns it into network order. Receivers, base
            // units and remote units start 0x100 apart, which keeps their addresses distinct while
            // each kind has at most 256 devices.
            const std::uint32_t address = htonl(0x0A000100u + std::uint32_t(i));
            ReceiverRecord* r = data.RegisterReceiver(address, g_nextChannelId, g_defaultTransmitterType,
                                                      definitions.get());
            // The first 14 are portable, which the base unit loop relies on. The rest cycle
            // through three codes by remainder: receiver 15 gets 1, 16 gets 3 and 17 gets 4.
            r->modelCode = i < 14 ? std::uint8_t(kModelDezH07CK) : std::uint8_t(i % 3 == 0 ? 1 : i % 3 == 1 ? 3 : 4);
            std::snprintf(r->receiverBlock.name, sizeof r->receiverBlock.name, "Receiver %d", i);
            AddDeviceAddress(kAddressReceiver, address);
            for (int k = 0; k < 2; ++k) {
                ChannelRecord* c = data.Devices().FindChannel(r->channelIds[k]);
                for (int p = 0; p < kMaxStatusPages; ++p)
                    c->pageRows[p] = row[p]++;
            }
        }
        for (int m = 0; m < kMaxBaseUnits; ++m) {
            const std::uint32_t address = htonl(0x0A000200u + std::uint32_t(m));
            BaseUnitRecord* unit = data.Devices().RegisterBaseUnit(address);
            // Base unit m takes receiver m into its first slot, so the receivers must be
            // registered first and the portable ones must lead the table.
            unit->slotAddresses[0] = g_receiverIps[m];
            unit->slotUsed[0] = 1;
            AddDeviceAddress(kAddressBaseUnit, address);
        }
        for (int u = 0; u < kMaxRemoteUnits; ++u) {
            const std::uint32_t address = htonl(0x0A000300u + std::uint32_t(u));
            data.Devices().RegisterRemoteUnit(address);
            AddDeviceAddress(kAddressRemoteUnit, address);
        }
        g_omitIpCount = kAddressTableSize;
        for (int i = 0; i < kAddressTableSize; ++i)
            g_omitIps[i] = htonl(0x0B000000u + std::uint32_t(i));

        ResetCpaConfiguration(1);
        CpaConfiguration& c = g_cpaConfig;
        c.present = 1;
        for (auto* list : {&c.bands, &c.tvChannels, &c.otherDevices, &c.scanPeaks, &c.channels, &c.userFrequencies})
            list->resize(100);
        // The header carries its own counts beside the lists, so they must be kept equal to the
        // sizes set above.
        c.header.bandCount = c.header.tvCount = c.header.otherDeviceCount = c.header.peakCount = 100;
        c.header.channelCount = c.header.userFrequencyCount = 100;
        for (auto* traces : {&c.traceArrayA, &c.traceArrayB}) {
            traces->resize(8);
            for (CpaTraceEntry& t : *traces) {
                // The point count is also stored as a raw field at a fixed offset, apart from the
                // vector's size; both must say 9,601. Two lists of 8 traces make 153,616 points.
                t.values.setU32(CpaTraceEntry::kSubListCountOffset, 9601);
                t.subList.resize(9601);
            }
        }
        c.scanParameterEntries.resize(16);
    }
    // Undoes the process-wide address tables and folder override; the other globals keep their
    // values.
    ~World()
    {
        ClearDeviceAddresses();
        platform::setProgramFolderOverride(QString());
    }

    // Returns the same page names and version on each call, so two writes of an unchanged
    // configuration get equal inputs; the comparison benchmark needs this.
    SettingsFileSources sources() const
    {
        SettingsFileSources s;
        s.pageName = [](int p) { return QStringLiteral("Page-%1").arg(p); };
        const std::uint8_t version[4] = {4, 51, 3, 9};
        std::memcpy(s.programVersion, version, 4);
        return s;
    }
};

World& world()
{
    // The application must exist before the world asks for its directory. Being constructed first,
    // it is also destroyed after the world at exit.
    application();
    static World w;
    return w;
}

void BM_WriteSettingsFile(benchmark::State& state)
{
    World& w = world();
    // Answers any dialog raised through the seam with 1, so a message cannot hold up the run.
    platform::ModalSeam::Script seam([](QDialog&) { return 1; });
    qint64 size = 0;
    std::int32_t blocks = 0;
    for (auto _ : state) {
        // A new array for each pass, so the cost of growing it from empty is part of the measured
        // write.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!SettingsFileWriter(w.data, w.sources()).Write(buffer)) {
            state.SkipWithError("the write failed");
            break;
        }
        size = bytes.size();
        // Copies the 32-bit block count out of the file at byte 36, in host byte order, for the
        // check after the loop.
        std::memcpy(&blocks, bytes.constData() + 36, 4);
    }
    if (blocks != 5)
        state.SkipWithError("the custom blocks were not written");
    state.counters["file_bytes"] = double(size);
}

void BM_ApplyReceiverRecords(benchmark::State& state)
{
    World& w = world();
    std::vector<ReceiverFileRecord> records;
    records.resize(static_cast<std::size_t>(g_receiverCount));
    for (int i = 0; i < g_receiverCount; ++i) {
        const ReceiverRecord* r = w.data.Devices().FindReceiver(g_receiverIps[i]);
        BuildReceiverFileRecord(*r, *w.data.Devices().FindChannel(r->channelIds[0]),
                                *w.data.Devices().FindChannel(r->channelIds[1]), records[std::size_t(i)], w.host);
        // Half the channels come without a model code: their tables decide the type.
        if (i % 2)
            records[std::size_t(i)].channels[0].transmitterModel = 0;
    }
    const ReceiverFileContext context{w.data, w.definitions.get(), 1};
    for (auto _ : state) {
        for (const ReceiverFileRecord& record : records) {
            // Each record is applied to newly initialised targets, so nothing from the previous
            // record can influence the result.
            ReceiverRecord receiver;
            InitReceiverRecord(receiver);
            ChannelRecord ch1(1), ch2(1);
            // The second channel is the first argument and the first channel the last. Both have
            // the same type, so the compiler would accept them swapped.
            ApplyCurrentReceiverFileRecord(ch2, record, context, receiver, ch1);
            benchmark::DoNotOptimize(ch2.transmitterSettings.rfPower);
        }
    }
}

// Builds into its own data manager; `pump` lets queued events run where the
// reader waits, as the program does.
class BenchReadHost final : public SettingsFileReadHost {
public:
    BenchReadHost(CDataManager& data, DeviceDefinitions* definitions, bool pump)
        : m_data(data), m_definitions(definitions), m_pump(pump)
    {
    }
    CDataManager& data() override { return m_data; }
    DeviceDefinitions* definitions() override { return m_definitions; }
    int location() const override { return 1; }
    bool isBusy() const override { return false; }
    void addReceiverSocket(std::uint32_t, bool) override {}
    void addRemoteUnitSocket(std::uint32_t) override {}
    void addBaseUnitSocket(std::uint32_t) override {}
    void removeReceiverSocket(std::uint32_t) override {}
    void removeRemoteUnitSocket(std::uint32_t) override {}
    void removePairingEntry(std::uint32_t) override {}
    void setStatusPageCount(int) override {}
    // The only callback that leaves a trace: the count shows afterwards that the applier really
    // bound rows.
    void bindStatusRow(int, int, std::uint32_t, std::int32_t) override { ++bound; }
    void setStatusPageName(int, const QString&) override {}
    void statusPagesBuilt(int) override {}
    void setLoadMode(int, int) override {}
    void reloadAnalyzerReceivers() override {}
    void progress(int, bool) override {}
    void waitWithMessages(int ms) override
    {
        if (!m_pump)
            return;
        // Zero and negative waits must not reach the cast below: -1 would become 4,294,967,295 ms,
        // about 49 days.
        if (ms <= 0)
            platform::pumpMessages();
        else
            platform::pumpMessages(std::uint32_t(ms));
    }
    void reportRegionError() override {}
    int bound = 0;

private:
    // Borrowed, like the definitions pointer: the caller keeps both alive for as long as the host
    // is used.
    CDataManager& m_data;
    DeviceDefinitions* m_definitions;
    bool m_pump;
};

QByteArray fullFile(World& w)
{
    platform::ModalSeam::Script seam([](QDialog&) { return 1; });
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SettingsFileWriter(w.data, w.sources()).Write(buffer);
    return buffer.data();
}

// Reads the whole file and builds it; the address tables end as they were.
void readFullFile(benchmark::State& state, bool pump)
{
    World& w = world();
    // Must be taken before the loop, because the writer depends on the global tables that each
    // pass clears.
    QByteArray bytes = fullFile(w);
    int bound = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The tables are shared by all data managers, so without this the applier would meet the
        // addresses of the previous pass instead of building from nothing.
        ClearDeviceAddresses();
        g_nextChannelId = 0;
        StandaloneModelHost plain;
        CDataManager target(plain);
        // The new manager has not had the shipped definitions loaded into it, so it gets the
        // world's transmitter types here, while the timer is stopped.
        for (int i = 0; i < w.data.TransmitterTypes().TransmitterTypeCount(); ++i)
            target.TransmitterTypes().AddTransmitterType(*w.data.TransmitterTypes().GetTransmitterTypeAt(i));
        state.ResumeTiming();
        QBuffer file(&bytes);
        file.open(QIODevice::ReadOnly);
        // The content reader is entered at byte 16, with the start of the file already passed.
        file.seek(16);
        SettingsFileContent content;
        if (!ReadSettingsFileContent(file, kSettingsFileCurrent, content)) {
            state.SkipWithError("the file was refused");
            break;
        }
        BenchReadHost host(target, w.definitions.get(), pump);
        // Refills the address tables emptied above, on which the following benchmarks depend. The
        // timer runs to the end of the body, so destroying the content, host and target manager is
        // measured too.
        SettingsFileApplier(host).Apply(content, 1);
        // The host is new in each pass, so this is the count for one read and not a sum.
        bound = host.bound;
    }
    state.counters["bound_rows"] = double(bound);
    state.counters["file_bytes"] = double(bytes.size());
}

void BM_ReadSettingsFile(benchmark::State& state) { readFullFile(state, false); }
void BM_OpenSettingsFileWithWaits(benchmark::State& state) { readFullFile(state, true); }

// The close-time question: the configuration written now against the open file.
void BM_CompareSettingsFile(benchmark::State& state)
{
    World& w = world();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("show.rid2"));
    const QByteArray stored = fullFile(w);
    QFile out(path);
    // Comparing the written length also catches a short write, which would otherwise show up later
    // as a difference in the configuration.
    if (!out.open(QIODevice::WriteOnly) || out.write(stored) != stored.size()) {
        state.SkipWithError("the file could not be written");
        return;
    }
    // Closing flushes the buffered bytes, so the loop's own handle sees the complete file.
    out.close();
    platform::ModalSeam::Script seam([](QDialog&) { return 1; });
    bool same = false;
    for (auto _ : state) {
        // Reopened in each pass so that the comparison starts at the first byte again.
        QFile file(path);
        const bool opened = file.open(QIODevice::ReadOnly);
        platform::ComparingDevice now(opened ? &file : nullptr);
        now.open(QIODevice::WriteOnly);
        // The write must come first, since matches judges the bytes that have gone through the
        // device. A failed write counts as a difference without asking it.
        same = SettingsFileWriter(w.data, w.sources()).Write(now) && now.matches();
    }
    if (!same)
        state.SkipWithError("the configuration differs from its own file");
}

} // namespace

// Benchmarks run in registration order by default, so the comparison and write work on tables
// refilled by the reads. The comparison makes its stored file from that same state, so both sides
// agree.
BENCHMARK(BM_ReadSettingsFile)->Unit(benchmark::kMillisecond);
// The waits take real time here, so the pass count is fixed at three instead of being chosen by
// the library.
BENCHMARK(BM_OpenSettingsFileWithWaits)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CompareSettingsFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSettingsFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyReceiverRecords)->Unit(benchmark::kMillisecond);
