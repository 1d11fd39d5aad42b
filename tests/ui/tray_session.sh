#!/bin/sh
# Runs a test on an X display of its own (Xvfb) with, by MODE,
#   watcher     a session bus of its own where the test starts its StatusNotifierWatcher
#   nowatcher   a session bus of its own with no watcher on it
#   nobus       no session bus at all
# Usage: tray_session.sh MODE TEST [ARGS...]
set -eu
mode=$1
shift
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS XDG_CURRENT_DESKTOP QT_QPA_PLATFORMTHEME
export QT_QPA_PLATFORM=xcb
case "$mode" in
watcher) export LOBBY_TRAY_WATCHER=1; exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" "$@" ;;
nowatcher) exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" "$@" ;;
nobus) exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@" ;;
*) echo "unknown mode $mode" >&2; exit 2 ;;
esac
