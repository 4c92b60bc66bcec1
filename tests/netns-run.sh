#!/bin/sh
# Runs a command in a private network namespace whose only interface is an
# up loopback. Used for every test, and for running the program by hand.
exec unshare -rn sh -c 'ip link set lo up && exec "$@"' netns-run "$@"
