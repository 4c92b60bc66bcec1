#!/bin/sh
# Installs the Debian packages the build needs, when any is missing; with
# package names given, those instead (the fuzz targets' compiler).
set -e
# xvfb, openbox, x11-utils and xdotool: the journeys on a real X server with a window manager.
PKGS="qt6-base-dev libqt6sql6-sqlite libgl-dev fonts-liberation iproute2 util-linux cmake ninja-build g++ libgtest-dev libbenchmark-dev xvfb openbox x11-utils xdotool"
[ $# -gt 0 ] && PKGS="$*"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends $missing
else
  echo "Missing packages. Run as root:"
  echo "  apt-get install -y$missing"
  exit 1
fi
