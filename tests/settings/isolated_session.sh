#!/bin/sh
# Runs a test in a desktop session of its own: a scratch HOME and runtime folder, and, by MODE,
#   none      no session bus at all (the key file must take over)
#   unlocked  a private session bus with an unlocked GNOME keyring
#   hung      the same keyring, stopped after start-up: it owns its bus name but never answers
# Usage: isolated_session.sh MODE TEST [ARGS...]
set -eu
mode=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home"
export XDG_RUNTIME_DIR="$scratch/run"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
export LOBBY_KEYRING="$mode"

case "$mode" in
none)
    "$@"
    ;;
unlocked | hung)
    dbus-run-session -- sh -c '
        mode=$1; shift
        printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
        # The daemon forks before it takes its bus name: wait for the name, so nothing starts a second one.
        if ! gdbus wait --session --timeout 10 org.freedesktop.secrets; then
            echo "the keyring never took its bus name" >&2
            exit 1
        fi
        pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
              org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets | awk "/uint32/ {print \$2}")
        [ "$mode" = hung ] && kill -STOP "$pid"
        status=0
        "$@" || status=$?
        kill -CONT "$pid" 2>/dev/null || true
        kill "$pid" 2>/dev/null || true
        exit $status
    ' sh "$mode" "$@"
    ;;
*)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
