#!/usr/bin/env bash
# The demo: a private lobby network on loopback (InspIRCd + NickServ, channel
# "#gta2lb" with its key) with three simulated players, and a lobby home that
# points at it.
#
#   scripts/demo-network.sh start <dir>   start everything, write the lobby home
#   scripts/demo-network.sh stop <dir>    stop what start started
#
# After start, run the lobby with
#   ANYWHERE_LOBBY_HOME=<dir>/home XDG_CONFIG_HOME=<dir>/config build/bin/anywhere-lobby
# The players program is taken from $LOBBY_BUILD_DIR/bin (default: build/).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
network_scripts="$root/tests/support/irc-network"
build="${LOBBY_BUILD_DIR:-$root/build}"

usage() {
  echo "usage: $0 start|stop <dir>" >&2
  exit 2
}
(($# == 2)) || usage
action=$1
mkdir -p "$2"
dir=$(cd "$2" && pwd)

# Writes a file in one step, so a reader never sees half of it.
write_file() { # path, content on stdin
  mkdir -p "$(dirname "$1")"
  cat > "$1.tmp"
  mv "$1.tmp" "$1"
}

players_running() {
  local pid
  pid=$(cat "$dir/demo-players.pid" 2>/dev/null) || return 1
  [ -n "$pid" ] && grep -q demo-players "/proc/$pid/comm" 2>/dev/null && echo "$pid"
}

stop_all() {
  local pid
  if pid=$(players_running); then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
      [ -e "/proc/$pid" ] || break
      sleep 0.05
    done
  fi
  rm -f "$dir/demo-players.pid"
  bash "$network_scripts/stop-irc-network.sh" "$dir/network"
}

start_all() {
  local players="$build/bin/demo-players"
  [ -x "$players" ] || { echo "demo-network: $players is missing; build the project first" >&2; exit 1; }

  bash "$network_scripts/start-irc-network.sh" "$dir/network"
  # shellcheck disable=SC1091
  source "$dir/network/network.env"

  # The players use the port without flood throttling; the lobby the ordinary one.
  setsid "$players" --port "$IRC_FAST_PORT" </dev/null >"$dir/demo-players.log" 2>&1 &
  echo $! > "$dir/demo-players.pid"

  # Until all three sit in the channel (bounded; each sign-in takes about a second).
  local deadline=$((SECONDS + 30))
  until [ "$(grep -c ': joined #gta2lb' "$dir/demo-players.log" 2>/dev/null)" -ge 3 ]; do
    if ! players_running >/dev/null || ((SECONDS >= deadline)); then
      echo "demo-network: the demo players did not join; their log:" >&2
      cat "$dir/demo-players.log" >&2
      stop_all
      exit 1
    fi
    sleep 0.2
  done

  # The lobby's own folder: the server list, plus the build's flags and help file if present.
  mkdir -p "$dir/home"
  printf '127.0.0.1 (demo network)\r\n' | write_file "$dir/home/servers.ini"
  for item in flags GTA2LB.txt netpanel.exe; do
    [ -e "$build/bin/$item" ] && ln -sfn "$build/bin/$item" "$dir/home/$item"
  done

  # A stand-in GTA2 folder, so that signing in does not ask where GTA2 is: the demo only chats.
  mkdir -p "$dir/gta2"
  : > "$dir/gta2/gta2.exe"

  printf '%s\r\n' \
    'Windows Registry Editor Version 5.00' \
    '' \
    '[HKEY_CURRENT_USER\SOFTWARE\Anywhere Lobby]' \
    "\"IRCPort\"=\"$IRC_PORT\"" \
    '"ConnectOnStartup"="1"' \
    '"Username"="Newcomer"' \
    "\"GTA2Folder\"=\"$dir/gta2/\"" \
    | write_file "$dir/config/anywhere-lobby/settings.reg"

  echo "demo-network: IRC server 127.0.0.1 port $IRC_PORT, three players in #gta2lb"
  echo "demo-network: lobby home $dir/home, settings $dir/config/anywhere-lobby/settings.reg"
}

case $action in
  start)
    stop_all >/dev/null 2>&1 || true
    start_all ;;
  stop) stop_all ;;
  *) usage ;;
esac
