// devsim: emulated devices on the loopback, for trying the program by hand.
// Run it in the same private network namespace as the program, e.g.
//   unshare -rn sh -c 'ip link set lo up; devsim --receivers 4 & Dezodazizevedar'
#include "devsim/NetEmulator.h"
#include "model/ChannelPlanTree.h"
#include "model/CpaRecords.h"
#include "platform/DatabaseConnection.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <array>
#include <functional>
#include <memory>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <string>
#include <vector>

namespace {

// Goes to stderr even for --help; the caller picks the exit code, 0 for help and 2 for bad
// arguments.
void usage()
{
    std::fprintf(stderr,
                 "usage: devsim [--receivers N] [--base-units N] [--portable N] [--remote-units N]\n"
                 "              [--model M[,M...]] [--first A.B.C.D] [--silent-channel R:C]\n"
                 "              [--rf-seed N] [--scan-ms M] [--plan FILE]\n"
                 "Devices take consecutive loopback addresses from --first (127.0.0.2):\n"
                 "receivers, then each base unit followed by its --portable (0 to 3)\n"
                 "portable receivers, then remote units. --model 4,3 takes the listed\n"
                 "receiver models in turn (1 DEZ-M07C, 3 DEZ-M08C, 4 DEZ-M08CK).\n"
                 "--silent-channel 2:1 reports CH1 of the second receiver absent, so the\n"
                 "RF chart records seconds without data for it.\n"
                 "--rf-seed picks the carriers and TV channels the receivers scan (1);\n"
                 "--scan-ms is how long a spectrum scan takes (3000); --plan is the\n"
                 "channel plan that places the scan points (ChpDB_Japan.mdb beside devsim).\n");
}

bool parseAddress(const char* text, std::uint32_t& out)
{
    unsigned a, b, c, d;
    // The range check has to come before the narrowing casts below, which would turn 256 into 0.
    if (std::sscanf(text, "%u.%u.%u.%u", &a, &b, &c, &d) != 4 || a > 255 || b > 255 || c > 255 || d > 255)
        return false;
    out = devsim::ipv4(std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d));
    return true;
}

// Point i of a scan of (band, group) lies where the program puts it: on the
// plan's channel i, else the group's first channel plus i steps.
std::function<std::uint32_t(std::uint8_t, std::uint8_t, int)> planPoints(const QString& file, int destination)
{
    // Shared ownership, because the returned function outlives this call and may be copied; every
    // copy then reads the same loaded tree.
    auto tree = std::make_shared<ChannelPlanTree>();
    platform::DatabaseConnection connection;
    // An empty function is a valid result: RfEnvironment::frequencyOf then falls back to its plain
    // 125 kHz raster from 470 MHz, so the emulator also runs without a plan file.
    if (!QFileInfo::exists(file))
        return {};
    try {
        connection.open(file);
        tree->LoadChannelPlan(connection);
    } catch (...) {
        // A plan that fails to load is treated like an absent one; the partly filled tree is
        // dropped with this scope.
        return {};
    }
    if (!connection.isOpen())
        return {};
    return [tree, destination](std::uint8_t band, std::uint8_t group, int index) -> std::uint32_t {
        const int region = tree->FindRegionIndex(destination);
        const int bandIndex = tree->FindBandIndex(region, band);
        // 0 is the agreed answer for a point outside the plan, here a region or band the tree does
        // not hold.
        if (region < 0 || bandIndex < 0)
            return 0;
        const ChannelPlanChannel& node = tree->GetChannelNode(bandIndex, region, group, index);
        // Plan frequencies are in MHz while the environment works in kHz. A frequency of 0 marks a
        // channel without a place of its own, which takes the stepped position below.
        if (node.frequency > 0.0f)
            return std::uint32_t(MhzToKhz(double(node.frequency)));
        const int first = tree->GetFirstChannel(bandIndex, region, group);
        const ChannelPlanChannel& base = tree->GetChannelNode(bandIndex, region, group, first);
        // With a first channel at 470.125 MHz, point 3 lies at 470125 + 3 * 125 = 470500 kHz.
        return base.frequency > 0.0f ? std::uint32_t(MhzToKhz(double(base.frequency))) + std::uint32_t(index) * 125 : 0;
    };
}

// "4,3": the fixed receivers' models, taken in turn.
bool parseModels(const char* text, std::vector<int>& out)
{
    // Collected in a local list, so that a rejected argument leaves the caller's models as they
    // were.
    std::vector<int> models;
    for (const char* p = text; *p;) {
        char* end = nullptr;
        const long m = std::strtol(p, &end, 10);
        // strtol leaves end at p when it finds no number, as in "a" or ",4"; without this test
        // such text would pass as model 0 or loop.
        if (end == p || (m != kModelDezM07C && m != kModelDezM08C && m != kModelDezM08CK))
            return false;
        models.push_back(int(m));
        // For "4,3" the first pass stops at the comma and moves p to the 3; the second stops at
        // the terminator, which ends the loop. Any other character after a number, as in "4x", is
        // refused.
        p = *end == ',' ? end + 1 : end;
        if (*end && *end != ',')
            return false;
    }
    // An empty argument never enters the loop. It must fail here because main takes the receiver
    // index modulo the list size.
    if (models.empty())
        return false;
    out = std::move(models);
    return true;
}

// The first octet sits in the top byte: 0x7F000002 prints as 127.0.0.2. Adding 1 to an address
// therefore moves to the next one in the last octet.
std::string dotted(std::uint32_t a)
{
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." + std::to_string((a >> 8) & 0xFF)
           + "." + std::to_string(a & 0xFF);
}

} // namespace

int main(int argc, char** argv)
{
    int receivers = 1, baseUnits = 0, portable = 0, remoteUnits = 0;
    std::vector<int> models{kModelDezM08CK};
    // Both count from 1 on the command line; receiver 0 stands for none, as it matches no i + 1 in
    // the loop below.
    int silentReceiver = 0, silentChannel = 0;
    long rfSeed = 1, scanMs = 3000;
    // Has to exist before applicationDirPath is called for the default plan path.
    QCoreApplication app(argc, argv);
    QString plan = QCoreApplication::applicationDirPath() + QStringLiteral("/ChpDB_Japan.mdb");
    std::uint32_t next = devsim::ipv4(127, 0, 0, 2);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        }
        // Every option except help takes a value, so a last argument without one is an error. Help
        // is tested first for that reason.
        if (!value) {
            usage();
            return 2;
        }
        ++i;
        if (arg == "--receivers")
            receivers = std::atoi(value);
        else if (arg == "--base-units")
            baseUnits = std::atoi(value);
        else if (arg == "--portable")
            portable = std::atoi(value);
        else if (arg == "--remote-units")
            remoteUnits = std::atoi(value);
        else if (arg == "--rf-seed")
            rfSeed = std::atol(value);
        else if (arg == "--scan-ms")
            scanMs = std::atol(value);
        else if (arg == "--plan")
            plan = QString::fromLocal8Bit(value);
        else if (arg == "--model") {
            if (!parseModels(value, models)) {
                usage();
                return 2;
            }
        }
        else if (arg == "--silent-channel") {
            // The receiver number has no upper check: one beyond --receivers simply silences
            // nothing.
            if (std::sscanf(value, "%d:%d", &silentReceiver, &silentChannel) != 2 || silentReceiver < 1
                || silentChannel < 1 || silentChannel > 2) {
                usage();
                return 2;
            }
        } else if (arg == "--first") {
            if (!parseAddress(value, next)) {
                usage();
                return 2;
            }
        } else {
            usage();
            return 2;
        }
    }
    if (receivers < 0 || baseUnits < 0 || remoteUnits < 0 || portable < 0 || portable > 3
        || receivers + baseUnits * (1 + portable) + remoteUnits > 250 || rfSeed < 0 || scanMs < 0) {
        usage();
        return 2;
    }

    // One environment is shared by all receivers, so they scan the same carriers and TV channels.
    auto rf = std::make_shared<devsim::RfEnvironment>(std::uint32_t(rfSeed));
    rf->pointKHz = planPoints(plan, 1);
    devsim::NetEmulator emulator;
    emulator.keepNoLog(); // serves for as long as the program runs; nothing reads it
    for (int i = 0; i < receivers; ++i, ++next) {
        // With models 4,3 and three receivers the sequence is 4, 3, 4.
        const int model = models[std::size_t(i) % models.size()];
        devsim::ReceiverModel& receiver = emulator.addReceiver(next, std::uint8_t(model));
        receiver.rf = rf;
        receiver.scanMs = int(scanMs);
        receiver.linkAllTransmitters();
        if (i + 1 == silentReceiver)
            receiver.silentChannel = silentChannel - 1;
        std::printf("receiver    %s\n", dotted(next).c_str());
    }
    for (int i = 0; i < baseUnits; ++i) {
        // The base unit takes its address before its portable receivers, which gives the order the
        // usage text promises.
        const std::uint32_t unit = next++;
        // Entries beyond the --portable count stay 0.
        std::array<std::uint32_t, 3> slotList{};
        for (int s = 0; s < portable; ++s)
            slotList[std::size_t(s)] = next++;
        emulator.addBaseUnit(unit, slotList);
        // The portable receivers are fetched by address once the base unit has been added, since
        // addBaseUnit is not asked for them here. The cast yields null for an address that holds
        // no ReceiverModel, and that slot is left alone.
        for (int s = 0; s < portable; ++s)
            if (auto* slot = dynamic_cast<devsim::ReceiverModel*>(emulator.find(slotList[std::size_t(s)]))) {
                slot->rf = rf;
                slot->scanMs = int(scanMs);
                slot->linkAllTransmitters();
            }
        std::printf("base unit   %s\n", dotted(unit).c_str());
        for (int s = 0; s < portable; ++s)
            std::printf("  portable  %s\n", dotted(slotList[std::size_t(s)]).c_str());
    }
    for (int i = 0; i < remoteUnits; ++i, ++next) {
        emulator.addRemoteUnit(next);
        std::printf("remote unit %s\n", dotted(next).c_str());
    }
    // Blocked before the server thread starts, so that it inherits the mask
    // and the end signal reaches the wait below, whichever thread it hits.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);
    std::string error;
    if (!emulator.start(&error)) {
        std::fprintf(stderr, "devsim: %s\n", error.c_str());
        return 1;
    }
    // Output to a pipe or file is buffered in blocks, so without this the address list could stay
    // unseen until the program ends.
    std::fflush(stdout);
    int received = 0;
    // Holds the main thread until SIGINT or SIGTERM arrives. As both are blocked, neither kills
    // the process, and the emulator is stopped in order before a normal exit.
    sigwait(&endSignals, &received);
    emulator.stop();
    return 0;
}
