#!/bin/sh
# Starts a small emulated system (four receivers, DEZ-M08CK and DEZ-M08C in
# turn, a base unit with two portable receivers, a remote unit) and the program in one private network
# namespace, so the program finds devices without any hardware. The
# emulated devices stop when the program ends.
# usage: tools/run-with-devices.sh <folder holding Dezodazizevedar and devsim>
set -e
bin=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
exec "$here/tests/netns-run.sh" sh -c '
    "$1/devsim" --receivers 4 --model 4,3 --base-units 1 --portable 2 --remote-units 1 > /dev/null &
    devices=$!
    "$1/Dezodazizevedar" &
    program=$!
    trap "kill \$program \$devices 2>/dev/null" INT TERM HUP
    status=0
    wait $program || status=$?
    kill $devices 2>/dev/null || true
    exit $status' run-with-devices "$bin"
