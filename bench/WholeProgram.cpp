// The whole program live: its own frame, panes and services (as `make run`
// starts it, offscreen, or on the X server DISPLAY names when
// QT_QPA_PLATFORM=xcb) online with a full system (27 DEZ-M08CK receivers,
// 14 base units with one DEZ-H07CK each, 41 receivers and 82 channels in
// all, and 9 remote units), receivers polled every 50 ms. Each state is
// measured for a while once it has settled, first with the shipped display
// settings (the status viewer shows the number and the transmitter name),
// then with every column of the status viewer and every panel of the simple
// viewer ticked in the Display settings dialog, as a user who watches
// levels has it:
//   detailed   - the detailed status viewer alone, every row of "All tuners"
//                on screen;
//   +proplist  - the same with the property list docked below it;
//   simple     - the simple status viewer as the main display, the
//                property list closed again;
//   offline    - gone offline, the detailed viewer shown, nothing changing;
// then the program started afresh with every column ticked and online with
// only the device list open (frame only: no status column on screen). The
// reference is the link alone polling the same system for as long (its
// socket windows with no program around them), measured before and after
// the program's states of each turn. The machine's speed drifts by as much
// as some of the differences measured over a minute or two (on a busy
// machine a single 20 s figure of the same work moves by a third), so the
// states are measured in turns: all of them once, the program started
// afresh for each turn, three times over, the link alone on either side;
// each state is reported pooled over the turns beside each turn's figure,
// against the link alone pooled and turn by turn (a turn's reference is its
// two measurements of the link alone pooled; the frame-only state in points
// above it, the others in times its CPU), and with its GUI thread's
// wake-ups a second beside the link alone's.
// Each measurement prints the program's CPU (user + system time per wall
// second, one core = 100%), the GUI thread's wake-ups a second, its
// resident memory, and where the time went:
// the user and kernel shares, the threads' shares (the GUI thread, Qt's
// thread pool, the rest) and, where perf may sample the process (in the
// first turn, for up to 10 s after each state's measured time), the shares
// of its time in the program's own code, Qt, other libraries and the kernel.
//
// Opens sockets: it runs only inside a private network namespace and
// re-executes itself under tests/netns-run.sh when started outside one. The
// emulator serves from a child process and the figures are read from this
// process's own /proc entries, so the emulator's time is not counted.
// DEZ_WHOLEPROGRAM_SECONDS sets each state's measured time in each turn (30 s
// by default); the run ends with a message after a time-out sized from it.
// DEZ_WHOLEPROGRAM_FRAME_ONLY=1 measures only the turns of frame only and the
// link alone, for profiling those.
#include "FullSystemBench.h"
#include "LinkAlone.h"
#include "SampleShares.h"
#include "OffscreenApp.h"
#include "ProgramInstallation.h"

#include "app/GpControlSet.h"
#include "app/MainFrame.h"
#include "app/PaneIds.h"
#include "app/ShellGlobals.h"
#include "app/StatusViewerWindow.h"
#include "app/XToolBar.h"
#include "config/Config.h"
#include "model/AddressTables.h"
#include "platform/Clock.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"

#include <QCheckBox>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace benchsystem;

constexpr int kGoingOnlineLimitS = 180;
constexpr int kSampledSeconds = 10; // perf's share of each state

// --- This process's CPU, from /proc --------------------------------------------

struct ThreadTimes {
    std::string name;
    long long user = 0, system = 0; // clock ticks
};

// utime and stime (fields 14 and 15) of a /proc stat line; the name in
// parentheses may hold spaces, so fields count from its closing bracket.
bool readStat(const std::string& path, long long& user, long long& system)
{
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line))
        return false;
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    for (int i = 3; i < 14 && rest >> field; ++i) {
    }
    return bool(rest >> user >> system);
}

struct Sample {
    long long user = 0, system = 0;
    long long guiSwitches = 0; // the GUI thread's context switches: its wake-ups
    std::map<int, ThreadTimes> threads; // by thread id
};

// Only the voluntary switches: the thread slept and woke. Preemptions by
// other work on a busy machine are no wake-ups of the program's own.
long long contextSwitches(const std::string& statusPath)
{
    std::ifstream in(statusPath);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::atoll(line.c_str() + line.find(':') + 1);
    return 0;
}

Sample sample()
{
    Sample s;
    readStat("/proc/self/stat", s.user, s.system);
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* e = readdir(dir)) {
            const int tid = std::atoi(e->d_name);
            if (tid <= 0)
                continue;
            const std::string base = std::string("/proc/self/task/") + e->d_name;
            ThreadTimes t;
            if (!readStat(base + "/stat", t.user, t.system))
                continue;
            std::ifstream comm(base + "/comm");
            std::getline(comm, t.name);
            s.threads[tid] = t;
        }
        closedir(dir);
    }
    s.guiSwitches = contextSwitches("/proc/self/task/" + std::to_string(getpid()) + "/status");
    return s;
}

double residentMiB()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

struct Figures {
    double cpuPercent = 0, userPercent = 0, systemPercent = 0;
    double guiShare = 0, poolShare = 0, otherShare = 0; // of the process's time, %
    double rssMiB = 0;
    double wakeupsPerS = 0; // the GUI thread's
    double wallS = 0; // the measured time
    std::optional<benchperf::Shares> samples; // by code, where perf could sample
};

Figures difference(const Sample& a, const Sample& b, double wallS)
{
    const double tick = double(sysconf(_SC_CLK_TCK));
    Figures f;
    const double user = double(b.user - a.user) / tick, system = double(b.system - a.system) / tick;
    f.cpuPercent = 100.0 * (user + system) / wallS;
    f.userPercent = 100.0 * user / wallS;
    f.systemPercent = 100.0 * system / wallS;
    double gui = 0, pool = 0, other = 0;
    const int main = int(getpid());
    for (const auto& [tid, t] : b.threads) {
        const auto before = a.threads.find(tid);
        const long long ticks = t.user + t.system
                                - (before == a.threads.end() ? 0 : before->second.user + before->second.system);
        if (tid == main)
            gui += double(ticks);
        else if (t.name.find("pooled") != std::string::npos)
            pool += double(ticks);
        else
            other += double(ticks);
    }
    const double all = gui + pool + other;
    if (all > 0) {
        f.guiShare = 100.0 * gui / all;
        f.poolShare = 100.0 * pool / all;
        f.otherShare = 100.0 * other / all;
    }
    f.rssMiB = residentMiB();
    f.wakeupsPerS = double(b.guiSwitches - a.guiSwitches) / wallS;
    f.wallS = wallS;
    return f;
}

// --- Time-out -------------------------------------------------------------------

// Ends the emulator (this process's only child) and the run.
void onTimeout(int)
{
    static const char text[] = "bench_WholeProgram: timed out\n";
    [[maybe_unused]] auto w = write(2, text, sizeof text - 1);
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/task/%d/children", int(getpid()), int(getpid()));
    if (FILE* f = std::fopen(path, "r")) {
        int child = 0;
        while (std::fscanf(f, "%d", &child) == 1)
            kill(child, SIGTERM);
        std::fclose(f);
    }
    _exit(2);
}

bool frameOnlyRun()
{
    const char* text = std::getenv("DEZ_WHOLEPROGRAM_FRAME_ONLY");
    return text && std::atoi(text) != 0;
}

int phaseSeconds()
{
    const char* text = std::getenv("DEZ_WHOLEPROGRAM_SECONDS");
    return text ? std::max(1, std::atoi(text)) : 30;
}

// --- The program ----------------------------------------------------------------

// Rows of "All tuners" that are bound and on screen.
int visibleRows(CMainFrame& frame)
{
    auto* viewer = dynamic_cast<StatusViewerWindow*>(frame.GetStatusViewer());
    const CQKBBaseForm* page = viewer ? viewer->GetAllTunersPage() : nullptr;
    if (!page || !viewer->isVisible() || viewer->GetVisiblePageIndex() != 0)
        return 0;
    int n = 0;
    for (int r = 0; r < CQKBBaseForm::kRowCount; ++r) {
        const CQKBForm* row = page->GetRow(r);
        n += row && row->isBound() && row->isVisible() && !row->visibleRegion().isEmpty() ? 1 : 0;
    }
    return n;
}

// This process's figures over `seconds` of running its event loop, after it
// has settled; `atStart` and `atEnd` run as the measured time begins and ends.
Figures run(const char* state, int seconds, const std::function<void()>& atStart = {},
            const std::function<void()>& atEnd = {}, bool sampled = true)
{
    platform::pumpMessages(2000); // settle
    // Marks the state's start, so a profiler can attach for just this state.
    std::printf("measuring %s in process %d\n", state, int(getpid()));
    std::fflush(stdout);
    if (atStart)
        atStart();
    const Sample a = sample();
    const std::uint32_t t0 = platform::tickCount();
    platform::pumpMessages(std::uint32_t(seconds) * 1000);

    const double wall = double(platform::ticksBetween(t0, platform::tickCount())) / 1000.0;
    Figures f = difference(a, sample(), wall);
    if (atEnd)
        atEnd();
    if (!sampled)
        return f;
    // Sampled afterwards, so that perf's own cost stays out of the figures.
    benchperf::SampleShares perf;
    const int sampleS = std::min(seconds, kSampledSeconds);
    perf.start(sampleS);
    platform::pumpMessages(std::uint32_t(sampleS) * 1000);
    f.samples = perf.finish();
    return f;
}

// Shares of the process's time: the kernel's from its own figures, the user
// time's split by perf's samples; or why there is no split.
std::string sampleText(const Figures& f)
{
    if (!f.samples)
        return "no split of user time (perf is missing or may not watch this process)";
    const double user = f.cpuPercent > 0 ? f.userPercent / f.cpuPercent : 0;
    char text[200];
    std::snprintf(text, sizeof text,
                  "time in the program %.0f%%, Qt %.0f%%, other libraries %.0f%%, kernel %.0f%% (%d samples)",
                  user * f.samples->program, user * f.samples->qt, user * f.samples->other,
                  f.cpuPercent > 0 ? 100.0 * f.systemPercent / f.cpuPercent : 0.0, f.samples->samples);
    return text;
}

void countSamples(benchmark::State& bm, const std::string& key, const Figures& f)
{
    if (!f.samples || f.cpuPercent <= 0)
        return;
    const double user = f.userPercent / f.cpuPercent;
    bm.counters[key + "_program_time_percent"] = user * f.samples->program;
    bm.counters[key + "_qt_time_percent"] = user * f.samples->qt;
    bm.counters[key + "_kernel_time_percent"] = 100.0 * f.systemPercent / f.cpuPercent;
}

// The link alone is measured before and after the program's states of each turn.
constexpr std::size_t kLinkPerTurn = 2;

// Every turn's figures of each state, the states in the order first measured;
// the goal of each in % of a core, none when 0.
struct Turns {
    std::vector<std::string> order;
    std::map<std::string, std::vector<Figures>> figures;
    std::map<std::string, double> goals;
    std::vector<double> minPollRates; // the link alone's slowest receiver, each turn
    int turn = 0; // the turn being measured, from 0

    void add(const std::string& state, const Figures& f, double goal)
    {
        if (!figures.count(state))
            order.push_back(state);
        figures[state].push_back(f);
        goals[state] = goal;
    }
};

// Measures one state; `goal` is its goal in % of a core, none when 0.
Figures measure(const char* state, double goal, int seconds, CMainFrame& frame, Turns& turns)
{
    int rows = 0;
    QStringList shown;
    const Figures f = run(
        state, seconds,
        [&] {
            rows = visibleRows(frame);
            for (int id : {pane::DeviceList, pane::MessageLog, pane::PropertyList, pane::ZuRadavOrevize,
                           pane::ReDodevEduvadad, pane::SpectrumAnalyzer, pane::SimpleStatusViewer})
                if (const QWidget* w = frame.paneWindow(id); w && w->isVisible())
                    shown << QString::number(id);
        },
        {}, turns.turn == 0); // perf's shares in the first turn: they hardly move
    std::printf("turn %d: whole program %-16s CPU %5.2f%% of one core; user %.2f%%, kernel %.2f%%; GUI thread wakes "
                "%.0f/s; GUI thread %.0f%%, Qt pool %.0f%%, other threads %.0f%%; RSS %.1f MiB; %d \"All tuners\" "
                "rows on screen; panes shown: %s; %.0f s; %s\n",
                turns.turn + 1, state, f.cpuPercent, f.userPercent, f.systemPercent, f.wakeupsPerS, f.guiShare,
                f.poolShare, f.otherShare, f.rssMiB, rows,
                shown.isEmpty() ? "none" : qPrintable(shown.join(QLatin1Char(' '))), f.wallS,
                sampleText(f).c_str());
    std::fflush(stdout);
    turns.add(state, f, goal);
    return f;
}

// The link alone polling the same system, as the frame's own link did;
// `when` says where in the turn.
Figures measureLinkAlone(int seconds, Turns& turns, const char* when)
{
    benchlink::Addresses devices;
    for (int n = 0; n < kReceivers; ++n)
        devices.receivers.push_back({receiverAddress(n), kModelDezM08CK});
    for (int n = 0; n < kBaseUnits; ++n) {
        devices.receivers.push_back({slotAddress(n), kModelDezH07CK});
        devices.baseUnits.push_back(baseUnitAddress(n));
    }
    for (int n = 0; n < kRemoteUnits; ++n)
        devices.remoteUnits.push_back(remoteUnitAddress(n));
    benchlink::LinkAlone link(devices);
    benchlink::PollCounts measured;
    const Figures f = run(
        "link-alone", seconds, [&link] { link.polls().clear(); }, [&] { measured = link.polls(); },
        turns.turn == 0);
    double minRate = 1e9;
    for (const auto& w : link.windows())
        if (w.kind == kKindReceiver)
            minRate = std::min(minRate, measured[w.address] / f.wallS);
    std::printf("turn %d: link alone %-19s CPU %5.2f%% of one core; user %.2f%%, kernel %.2f%%; GUI thread "
                "wakes %.0f/s; RSS %.1f MiB; receivers polled %.1f/s at least; %.0f s; %s\n",
                turns.turn + 1, when, f.cpuPercent, f.userPercent, f.systemPercent, f.wakeupsPerS, f.rssMiB, minRate,
                f.wallS, sampleText(f).c_str());
    std::fflush(stdout);
    turns.add("link-alone", f, 0);
    turns.minPollRates.push_back(minRate);
    return f;
}

// --- Display settings -------------------------------------------------------------

// The Display settings dialog's boxes of the status viewer and of the simple
// viewer, in the order of the bits they set.
constexpr int kStatusViewerBoxes[] = {1987, 1988, 1989, 2009, 2010, 2011, 2012, 2013,
                                      2014, 2015, 2016, 2017, 2018, 2019, 2020, 2021};
constexpr int kSimpleViewerBoxes[] = {1990, 1997, 1998, 1999, 1992, 1993, 1994, 2029, 2030, 2000, 1995};
constexpr std::uint16_t kShippedStatusViewer = 5, kShippedSimpleViewer = 377;
constexpr std::uint16_t kEveryStatusColumn = 0xFFFF, kEverySimplePanel = 0x7FF;

// Sets the two viewers' display settings as a user does: the toolbar's
// Display settings, a click on each box that is to change, OK. False when
// the settings did not take.
bool setDisplay(Installation& installation, CMainFrame& frame, std::uint16_t statusWord, std::uint16_t simpleWord)
{
    installation.answer = [&](QDialog& d) {
        auto* dialog = dynamic_cast<CGpControlSet*>(&d);
        if (!dialog)
            return -1;
        const auto tick = [dialog](const auto& ids, std::uint16_t word) {
            for (std::size_t bit = 0; bit < std::size(ids); ++bit)
                if (QCheckBox* box = dialog->box(ids[bit]); box && box->isChecked() != bool((word >> bit) & 1))
                    box->click();
        };
        tick(kStatusViewerBoxes, statusWord);
        tick(kSimpleViewerBoxes, simpleWord);
        dialog->accept();
        return dialog->result();
    };
    frame.GetToolBar()->button(CXToolBar::kDisplaySettings)->click();
    installation.answer = nullptr;
    platform::pumpMessages(500);
    return g_displaySettings.statusViewer() == statusWord && g_displaySettings.simpleStatusViewer() == simpleWord;
}

// The detailed viewer alone, with the property list, then the simple viewer,
// under the display settings in force; back to the detailed viewer after.
// Figures are named `prefix` + the state.
void measureViewers(const std::string& prefix, double simpleGoal, int seconds, CMainFrame& frame, Turns& turns)
{
    measure((prefix + "detailed").c_str(), 5, seconds, frame, turns);

    frame.panes().OnViewPane(pane::PropertyList);
    measure((prefix + "+proplist").c_str(), 5, seconds, frame, turns);

    frame.panes().OnViewPane(pane::PropertyList);
    frame.GetToolBar()->button(CXToolBar::kSimple)->click();
    measure((prefix + "simple").c_str(), simpleGoal, seconds, frame, turns);
    // The detailed display leaves the simple viewer's pane open.
    frame.GetToolBar()->button(CXToolBar::kDetail)->click();
    if (frame.panes().PaneVisibleFlag(pane::SimpleStatusViewer))
        frame.panes().OnViewPane(pane::SimpleStatusViewer);
}

// The frame with only the device list: no status viewer shown.
void showFrameOnly(CMainFrame& frame)
{
    if (!frame.panes().PaneVisibleFlag(pane::DeviceList))
        frame.panes().OnViewPane(pane::DeviceList);
    if (frame.panes().PaneVisibleFlag(pane::StatusViewer))
        frame.panes().OnViewStatusViewer();
    for (int id : {pane::MessageLog, pane::SimpleStatusViewer})
        if (frame.panes().PaneVisibleFlag(id))
            frame.panes().OnViewPane(id);
}

// Goes offline with the toolbar's button and shows the detailed viewer again.
bool goOffline(CMainFrame& frame)
{
    frame.GetToolBar()->button(CXToolBar::kOffline)->click();
    const std::uint32_t t0 = platform::tickCount();
    while (g_online != 0 && platform::ticksBetween(t0, platform::tickCount()) < 30000)
        platform::pumpMessages(100);
    if (!frame.panes().PaneVisibleFlag(pane::StatusViewer))
        frame.panes().OnViewStatusViewer();
    return g_online == 0;
}

// The program started afresh as a user has it, every pane but the status
// viewer closed, the display settings given, online with the whole system;
// null with the reason in `why` when it did not get there.
std::unique_ptr<CMainFrame> startOnline(Installation& installation, std::uint16_t statusWord,
                                        std::uint16_t simpleWord, const char*& why)
{
    if (!installation.shipped()) {
        why = "the shipped files are not beside the benchmark";
        return nullptr;
    }
    g_statusInterval = 50;
    // Tall enough for every row of "All tuners" with the panes closed.
    auto frame = installation.startProgram(QSize(1600, 2400));
    if (!frame) {
        why = "the frame was not created";
        return nullptr;
    }
    for (int id : {pane::DeviceList, pane::MessageLog, pane::PropertyList, pane::ZuRadavOrevize,
                   pane::ReDodevEduvadad, pane::SpectrumAnalyzer, pane::SimpleStatusViewer})
        if (frame->panes().PaneVisibleFlag(id))
            frame->panes().OnViewPane(id);
    if (!frame->panes().PaneVisibleFlag(pane::StatusViewer))
        frame->panes().OnViewStatusViewer();
    platform::pumpMessages(500);
    if (!setDisplay(installation, *frame, statusWord, simpleWord)) {
        why = "the display settings did not take";
        return nullptr;
    }

    const std::uint32_t t0 = platform::tickCount();
    frame->GetToolBar()->button(CXToolBar::kOnline)->click();
    const double onlineS = double(platform::ticksBetween(t0, platform::tickCount())) / 1000.0;
    std::printf("online after %.1f s: %d receivers, %d base units, %d remote units registered\n", onlineS,
                g_receiverCount, g_baseUnitCount, g_remoteUnitCount);
    std::fflush(stdout);
    if (g_online != 1 || g_receiverCount != kReceivers + kBaseUnits) {
        why = "the program did not go online with the whole system";
        return nullptr;
    }
    return frame;
}

// Figures of turns of one state pooled: each rate weighed by its turn's measured time.
Figures pooled(const std::vector<Figures>& turns)
{
    constexpr double Figures::*kRates[] = {&Figures::cpuPercent, &Figures::userPercent, &Figures::systemPercent,
                                           &Figures::wakeupsPerS, &Figures::guiShare,   &Figures::poolShare,
                                           &Figures::otherShare};
    Figures p;
    for (const Figures& f : turns) {
        p.wallS += f.wallS;
        for (double Figures::*rate : kRates)
            p.*rate += f.*rate * f.wallS;
        p.rssMiB = std::max(p.rssMiB, f.rssMiB);
        if (!p.samples)
            p.samples = f.samples;
    }
    if (p.wallS > 0)
        for (double Figures::*rate : kRates)
            p.*rate /= p.wallS;
    return p;
}

// To the hundredth of a point, as printed: each figure's resolution is one
// clock tick over a slightly different wall time, so the bare difference of
// two equal prints may land a hair above the goal.
double pointsOver(const Figures& state, const Figures& link)
{
    return std::round((state.cpuPercent - link.cpuPercent) * 100.0) / 100.0;
}

// To the hundredth, as printed.
double timesOver(const Figures& state, const Figures& link)
{
    return link.cpuPercent > 0 ? std::round(state.cpuPercent / link.cpuPercent * 100.0) / 100.0 : 0.0;
}

// The goals against the link alone measured in the same run: at most so many
// times its CPU, and the frame alone at most so many points above it.
const std::map<std::string, double> kTimesLinkGoals = {{"detailed", 2.0}, {"+proplist", 2.2}, {"simple", 2.0}};
constexpr double kFrameOnlyPointsGoal = 0.5;

// "a, b, c": a figure of each turn.
std::string eachTurn(std::size_t turns, const std::function<double(std::size_t)>& figure, const char* format)
{
    std::string text;
    for (std::size_t t = 0; t < turns; ++t) {
        char one[32];
        std::snprintf(one, sizeof one, format, figure(t));
        text += (t ? ", " : "") + std::string(one);
    }
    return text;
}

// Each state pooled over the turns, beside each turn's figure and against
// the link alone of the same turns; the counters the goals read.
void report(const Turns& turns, benchmark::State& bm)
{
    // The link alone's measurements in turn order, kLinkPerTurn to a turn.
    const std::vector<Figures>& measured = turns.figures.at("link-alone");
    const Figures link = pooled(measured);
    std::vector<Figures> links; // each turn's reference
    for (std::size_t t = 0; t < measured.size(); t += kLinkPerTurn)
        links.push_back(pooled({measured.begin() + std::ptrdiff_t(t),
                                measured.begin() + std::ptrdiff_t(std::min(t + kLinkPerTurn, measured.size()))}));
    // "before / after" of each turn.
    const auto eachLink = [&](double Figures::*figure, const char* format) {
        std::string text;
        for (std::size_t m = 0; m < measured.size(); ++m) {
            char one[32];
            std::snprintf(one, sizeof one, format, measured[m].*figure);
            text += (m == 0 ? "" : m % kLinkPerTurn ? " / " : ", ") + std::string(one);
        }
        return text;
    };
    std::printf("\nEach state once a turn, %zu turns (%.0f s of each state in all, of the link alone %.0f s):\n",
                links.size(), link.wallS / double(kLinkPerTurn), link.wallS);
    std::printf("%-17s CPU %5.2f%% of one core (turns, before / after the program: %s); GUI thread wakes %.0f/s "
                "(turns %s)\n",
                "link alone", link.cpuPercent, eachLink(&Figures::cpuPercent, "%.2f").c_str(), link.wakeupsPerS,
                eachLink(&Figures::wakeupsPerS, "%.0f").c_str());
    for (const std::string& state : turns.order) {
        if (state == "link-alone")
            continue;
        const std::vector<Figures>& each = turns.figures.at(state);
        const Figures f = pooled(each);
        // A state's turn against the link alone of the same turn.
        const auto linkOf = [&](std::size_t t) -> const Figures& { return links[std::min(t, links.size() - 1)]; };
        const auto turnsOf = [&](const std::function<double(std::size_t)>& figure, const char* format) {
            return eachTurn(each.size(), figure, format);
        };
        char goal[64] = "";
        if (const double g = turns.goals.at(state); g > 0)
            std::snprintf(goal, sizeof goal, "; goal < %.1f%%: %s", g, f.cpuPercent < g ? "met" : "not met");
        char against[256];
        if (state == "frame-only") {
            const double over = pointsOver(f, link);
            std::snprintf(against, sizeof against, "%+.2f points over the link alone (turns %s; goal <= %.1f: %s)",
                          over, turnsOf([&](std::size_t t) { return pointsOver(each[t], linkOf(t)); }, "%+.2f").c_str(),
                          kFrameOnlyPointsGoal, over <= kFrameOnlyPointsGoal ? "met" : "not met");
            bm.counters["frame-only_over_link_points"] = over;
        } else {
            const double times = timesOver(f, link);
            char timesGoal[48] = "";
            if (const auto g = kTimesLinkGoals.find(state); g != kTimesLinkGoals.end())
                std::snprintf(timesGoal, sizeof timesGoal, "; goal <= %.1f: %s", g->second,
                              times <= g->second ? "met" : "not met");
            std::snprintf(against, sizeof against, "%.2f times the link alone (turns %s%s)", times,
                          turnsOf([&](std::size_t t) { return timesOver(each[t], linkOf(t)); }, "%.2f").c_str(),
                          timesGoal);
            bm.counters[state + "_over_link"] = times;
        }
        std::printf("%-17s CPU %5.2f%% of one core (turns %s%s), %s; GUI thread wakes %.0f/s (turns %s), the link "
                    "alone %.0f/s\n",
                    state.c_str(), f.cpuPercent, turnsOf([&](std::size_t t) { return each[t].cpuPercent; }, "%.2f").c_str(),
                    goal, against, f.wakeupsPerS,
                    turnsOf([&](std::size_t t) { return each[t].wakeupsPerS; }, "%.0f").c_str(), link.wakeupsPerS);
        bm.counters[state + "_cpu_percent"] = f.cpuPercent;
        bm.counters[state + "_wakeups_per_s"] = f.wakeupsPerS;
        bm.counters[state + "_rss_MiB"] = f.rssMiB;
        countSamples(bm, state, f);
    }
    std::fflush(stdout);
    bm.counters["link-alone_cpu_percent"] = link.cpuPercent;
    bm.counters["link-alone_wakeups_per_s"] = link.wakeupsPerS;
    bm.counters["link-alone_rx_polls_per_s_min"] =
        *std::min_element(turns.minPollRates.begin(), turns.minPollRates.end());
    countSamples(bm, "link-alone", link);
}

constexpr int kTurns = 3;

// One turn: the link alone; the program started afresh with the shipped
// setting, its viewers measured, then with every column and panel, then
// offline; started afresh again with only the device list; the link alone
// again. False with the reason in `why` when the turn could not be run.
bool measureTurn(int seconds, Turns& turns, const char*& why)
{
    measureLinkAlone(seconds, turns, "(before)");
    if (!frameOnlyRun()) {
        Installation installation;
        auto frame = startOnline(installation, kShippedStatusViewer, kShippedSimpleViewer, why);
        if (!frame)
            return false;
        measureViewers("shipped-", 5, seconds, *frame, turns);
        if (!setDisplay(installation, *frame, kEveryStatusColumn, kEverySimplePanel)) {
            why = "the display settings did not take";
            return false;
        }
        measureViewers("", 4, seconds, *frame, turns);
        if (!goOffline(*frame)) {
            why = "the program did not go offline";
            return false;
        }
        measure("offline", 0.5, seconds, *frame, turns);
        frame.reset();
        platform::pumpMessages(500);
    }
    {
        Installation installation;
        auto frame = startOnline(installation, kEveryStatusColumn, kEverySimplePanel, why);
        if (!frame)
            return false;
        showFrameOnly(*frame);
        measure("frame-only", 0, seconds, *frame, turns);
        frame.reset();
        platform::pumpMessages(500);
    }
    measureLinkAlone(seconds, turns, "(after)");
    return true;
}

void BM_WholeProgramLive(benchmark::State& state)
{
    offscreenApp("bench_WholeProgram");
    const int seconds = phaseSeconds();
    const int stateS = seconds + kSampledSeconds + 15;
    const int turnS = 2 * kGoingOnlineLimitS + (frameOnlyRun() ? 3 : 10) * stateS + 60;
    alarm(unsigned(kTurns * turnS + 60));

    for (auto _ : state) {
        Turns turns;
        for (turns.turn = 0; turns.turn < kTurns; ++turns.turn) {
            const char* why = nullptr;
            if (!measureTurn(seconds, turns, why)) {
                state.SkipWithError(why);
                return;
            }
        }
        report(turns, state);
    }
    alarm(0);
}
BENCHMARK(BM_WholeProgramLive)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    signal(SIGALRM, onTimeout);
    return runWithEmulatedSystem(argc, argv, "bench_WholeProgram", kModelDezM08CK);
}
