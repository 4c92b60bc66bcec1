#!/bin/sh
# Runs a command in a private network namespace whose only interface is an
# up loopback, and a private mount namespace (tests mount small file
# systems in it). Used for every test, and for running the program by hand.
if ! unshare -rnm true 2>/dev/null; then
    echo "netns-run: this machine refuses private network namespaces; enable unprivileged user namespaces (sysctl kernel.unprivileged_userns_clone=1) or run as root" >&2
    exit 77
fi
exec unshare -rnm sh -c 'ip link set lo up && exec "$@"' netns-run "$@"
