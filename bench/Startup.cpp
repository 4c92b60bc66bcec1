// Start-up of the whole program to a shown main frame, as a process: started
// in a private network namespace on the offscreen platform, it closes itself
// as soon as the frame is shown (DEZ_CLOSE_WHEN_SHOWN), so the time covers
// start-up, creation of every pane and an orderly close.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::filesystem::path programPath()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Dezodazizevedar";
}

// Runs the program once; its exit status, or -1.
int runOnce(const std::string& program, const std::string& home)
{
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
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
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_StartupToShownFrame(benchmark::State& state)
{
    const std::string program = programPath().string();
    if (!std::filesystem::exists(program)) {
        state.SkipWithError("the program is not built beside the benchmark");
        return;
    }
    char pattern[] = "/tmp/dez-startup-XXXXXX";
    const char* home = mkdtemp(pattern);
    if (!home) {
        state.SkipWithError("no temporary folder");
        return;
    }
    for (auto _ : state) {
        if (runOnce(program, home) != 0) {
            state.SkipWithError("the program did not start and close cleanly");
            break;
        }
    }
    std::filesystem::remove_all(home);
}

} // namespace

BENCHMARK(BM_StartupToShownFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
