#!/bin/sh
# Runs a command on a private X server (Xvfb) of the given size, with or
# without a window manager (openbox), as a desktop would frame the program's
# windows: offscreen never shows a border that arrives after the show.
#   x11-run.sh [--screen WxH] [--wm none|openbox] [--focus-new yes|no]
#              [--panel PIXELS] -- command...
# --panel keeps a strip at the top of the screen out of the work area, as a
# desktop panel does (openbox only: it is the window manager that tells it).
# --focus-new no: the window manager does not activate new windows, as
# focus-stealing prevention does when the user clicked elsewhere.
# Without options the desktop comes from DEZ_X11 (ctest sets it per suite);
# without either, the command runs as it is (listing a program's tests).
screen=1280x720 wm=openbox focus=yes panel=0
if [ "$1" != "--" ] && [ "${1#--}" = "$1" ]; then
    [ -z "$DEZ_X11" ] && exec "$@"
    # shellcheck disable=SC2086 # the options are words
    set -- $DEZ_X11 -- "$@"
fi
while [ $# -gt 0 ]; do
    case "$1" in
    --screen) screen=$2; shift 2 ;;
    --wm) wm=$2; shift 2 ;;
    --focus-new) focus=$2; shift 2 ;;
    --panel) panel=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
    esac
done
for tool in Xvfb xprop; do
    command -v $tool >/dev/null || { echo "x11-run: $tool is missing (tools/install-deps.sh installs it)" >&2; exit 1; }
done
[ "$wm" = none ] || command -v openbox >/dev/null || { echo "x11-run: openbox is missing" >&2; exit 1; }

dir=$(mktemp -d) || exit 1
xvfb= wmpid=
cleanup() {
    [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# The server picks a free display and writes its number once it listens.
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -nolisten unix 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!
read -r display <"$dir/display" || { cat "$dir/xvfb.log" >&2; exit 1; }
export DISPLAY=":$display"

if [ "$wm" = openbox ]; then
    cat >"$dir/rc.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>$focus</focusNew></focus>
  <margins><top>$panel</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <desktops><number>1</number></desktops>
  <mouse>
    <doubleClickTime>400</doubleClickTime>
    <context name="Titlebar">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
      <mousebind button="Left" action="DoubleClick"><action name="ToggleMaximize"/></mousebind>
    </context>
  </mouse>
</openbox_config>
EOF
    openbox --config-file "$dir/rc.xml" >"$dir/wm.log" 2>&1 &
    wmpid=$!
    # Ready once it has told the work area the program reads.
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' \
        && xprop -root _NET_WORKAREA 2>/dev/null | grep -q '='; do
        tries=$((tries + 1))
        [ $tries -gt 300 ] && { echo "x11-run: openbox did not start" >&2; cat "$dir/wm.log" >&2; exit 1; }
        sleep 0.05
    done
fi

# The X libraries keep allocations to the end: leaks are checked offscreen.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export QT_QPA_PLATFORM=xcb
"$@"
