#pragma once
// For benchmarks that open sockets: they run only inside a private network
// namespace, re-executing themselves under tests/netns-run.sh (DEZ_NETNS_RUN)
// when started outside one.
#include <ifaddrs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace benchnetns {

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

// True when the program may open sockets here; otherwise it re-executes itself
// in a namespace (and does not return) or says why it cannot and returns false.
inline bool ensurePrivateNamespace(int argc, char** argv, const char* name)
{
    if (onlyLoopback())
        return true;
    if (std::getenv("DEZ_IN_NETNS")) {
        std::fprintf(stderr, "%s: not in a private network namespace; refusing to open sockets\n", name);
        return false;
    }
    setenv("DEZ_IN_NETNS", "1", 1);
    std::vector<char*> args;
    args.push_back(const_cast<char*>(DEZ_NETNS_RUN));
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execv(DEZ_NETNS_RUN, args.data());
    std::fprintf(stderr, "%s: cannot enter a private network namespace: %s\n", name, std::strerror(errno));
    return false;
}

} // namespace benchnetns
