// Start-up of the whole program to a shown main frame, as a process: started
// in a private network namespace on the offscreen platform, it closes itself
// as soon as the frame is shown (DEZ_CLOSE_WHEN_SHOWN), so the time covers
// start-up, creation of every pane and an orderly close.
//
// The program runs from a copy of its folder in a temporary one, whose
// configuration fixes the start-up option (normal start, no question), so
// nothing waits for a dialog and the keys it writes stay in that copy.
#include "platform/IniFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr auto kTimeOut = std::chrono::seconds(30);

fs::path benchFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// The program and what it reads at start-up, copied into `to`; the other
// programs of the build folder are left out.
bool copyProgramFolder(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    for (const fs::directory_entry& e : fs::directory_iterator(from, error)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("bench_") || name.starts_with("dez_bench") || name == "devsim")
            continue;
        fs::copy(e.path(), to / name, fs::copy_options::recursive, error);
        if (error)
            return false;
    }
    const QString ini = QString::fromStdString((to / "DOD_AD.ini").string());
    return !error && fs::exists(to / "Dezodazizevedar")
           && platform::IniFile::writeString(ini, QStringLiteral("General"), QStringLiteral("FlgStartupEXE"),
                                             QStringLiteral("1"))
           && platform::IniFile::writeString(ini, QStringLiteral("General"), QStringLiteral("StartupEXE"),
                                             QStringLiteral("0"));
}

// Runs the program once; its exit status, or -1 (also when it is still
// running after kTimeOut, and then killed).
int runOnce(const std::string& program, const std::string& home)
{
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        setpgid(0, 0);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("DEZ_CLOSE_WHEN_SHOWN", "1", 1);
        // Profile, documents and the instance lock of this run stay in a folder of its own.
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
        setenv("TMPDIR", home.c_str(), 1);
        execlp("unshare", "unshare", "-rn", "sh", "-c", "ip link set lo up && exec \"$0\"", program.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + kTimeOut;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0)
            return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void BM_StartupToShownFrame(benchmark::State& state)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/dez-startup-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path root = pattern;
    const fs::path folder = root / "program";
    const fs::path home = root / "home";
    fs::create_directories(folder);
    fs::create_directories(home);
    if (!copyProgramFolder(benchFolder(), folder)) {
        state.SkipWithError("the program is not built beside the benchmark");
    } else {
        const std::string program = (folder / "Dezodazizevedar").string();
        for (auto _ : state) {
            if (runOnce(program, home.string()) != 0) {
                state.SkipWithError("the program did not start and close cleanly within 30 s");
                break;
            }
        }
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

} // namespace

BENCHMARK(BM_StartupToShownFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
