#pragma once
// For the benchmarks that open sockets: they run only inside a private
// network namespace (re-executing themselves under tests/netns-run.sh when
// started outside one), and the device emulator runs in a child process so
// that the CPU time they measure is the program's alone.
#include "devsim/NetEmulator.h"

#include <ifaddrs.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace benchnet {

inline bool onlyLoopback()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool only = true;
    for (ifaddrs* i = list; i; i = i->ifa_next)
        if (i->ifa_name && std::strcmp(i->ifa_name, "lo") != 0)
            only = false;
    freeifaddrs(list);
    return only;
}

// Returns when this process may open sockets; otherwise it becomes the same
// program inside a private namespace, or ends with 1.
inline void enterPrivateNetwork(int argc, char** argv, const char* netnsRun)
{
    if (onlyLoopback())
        return;
    if (std::getenv("DEZ_IN_NETNS")) {
        std::fprintf(stderr, "%s: not in a private network namespace; refusing to open sockets\n", argv[0]);
        std::exit(1);
    }
    setenv("DEZ_IN_NETNS", "1", 1);
    std::vector<char*> args;
    args.push_back(const_cast<char*>(netnsRun));
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execv(netnsRun, args.data());
    std::perror("cannot enter a private network namespace");
    std::exit(1);
}

// The emulator with the devices `populate` adds, serving in a child process.
class EmulatorProcess {
public:
    ~EmulatorProcess() { stop(); }

    bool start(const std::function<void(devsim::NetEmulator&)>& populate)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return false;
        m_pid = fork();
        if (m_pid < 0)
            return false;
        if (m_pid == 0) {
            // A benchmark killed at its time-out takes its emulator with it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(ready[0]);
            devsim::NetEmulator emu;
            emu.keepNoLog(); // nothing here reads it
            populate(emu);
            std::string error;
            const char ok = emu.start(&error) ? 1 : 0;
            if (!ok)
                std::fprintf(stderr, "emulator: %s\n", error.c_str());
            [[maybe_unused]] auto w = write(ready[1], &ok, 1);
            close(ready[1]);
            if (ok)
                for (;;)
                    pause(); // until killed
            _exit(1);
        }
        close(ready[1]);
        char ok = 0;
        const bool started = read(ready[0], &ok, 1) == 1 && ok == 1;
        close(ready[0]);
        return started;
    }

    void stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
};

} // namespace benchnet
