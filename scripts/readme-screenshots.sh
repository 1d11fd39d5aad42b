#!/usr/bin/env bash
# Takes the README's screenshots again from the demo network, so they show the current windows.
#
#   scripts/readme-screenshots.sh [-o DIR] [build-dir]
#
# The build directory holds bin/anywhere-lobby and bin/demo-players (default: $LOBBY_BUILD_DIR, else
# build/). The pictures go to docs/ (main-window.png, settings-dialog.png, create-game-window.png), or
# to DIR (-o, or $SHOTS_DIR) for a trial. Everything runs on a private Xvfb display with a fresh home
# folder; the desktop's own display and settings are never touched.
#
# Needs Xvfb, xdotool and ImageMagick's import. A window manager (openbox, fluxbox, xfwm4, twm or
# metacity) is used when one is installed; the pictures show the windows' insides either way.
# With Wine installed, a throw-away Wine prefix (some 700 MB in the temporary folder, about 15 s to
# make) lets the create-game window list the demo's maps; SHOTS_WINE=0 goes without it.
# SHOTS_SETTLE (seconds, default 6) is how long the chat gets for its answers before the picture.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage() {
  cat >&2 <<EOF
usage: $0 [-o DIR] [build-dir]
  build-dir  holds bin/anywhere-lobby and bin/demo-players (default: \$LOBBY_BUILD_DIR, else build/)
  -o DIR     write the pictures to DIR instead of docs/ (also \$SHOTS_DIR)
EOF
  exit 2
}

build=${LOBBY_BUILD_DIR:-$root/build}
out=${SHOTS_DIR:-$root/docs}
settle=${SHOTS_SETTLE:-6}
build_given=0
while (($#)); do
  case $1 in
    -o|--out) (($# >= 2)) || usage; out=$2; shift 2 ;;
    -h|--help) usage ;;
    -*) echo "readme-screenshots: unknown option $1" >&2; usage ;;
    *) ((!build_given)) || usage; build=$1 build_given=1; shift ;;
  esac
done

fail() {
  echo "readme-screenshots: $*" >&2
  exit 1
}

[[ $settle =~ ^[0-9]+$ ]] || fail "SHOTS_SETTLE must be a whole number of seconds, not \"$settle\""
[ -d "$build" ] || fail "no build directory $build (give one, or build the project first)"
build=$(cd "$build" && pwd)
lobby_bin="$build/bin/anywhere-lobby"
[ -x "$lobby_bin" ] || fail "$lobby_bin is missing; build the project first"
[ -x "$build/bin/demo-players" ] || fail "$build/bin/demo-players is missing; build the project first"
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (Debian: xvfb, xdotool, imagemagick)"
done
mkdir -p "$out" || fail "cannot create the output folder $out"
out=$(cd "$out" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/lobby-shots.XXXXXX")
chmod 755 "$work" # run as root, the IRC daemons drop to the irc user and read their files from here
demo="$work/demo"
wine_prefix="$work/wine-prefix"
nick=Newcomer channel="#gta2lb" # as the demo's settings have them
xvfb_pid="" wm_pid="" lobby_pid="" demo_started=0 wine_started=0

# Wine without prompts, desktop entries or debug chatter, in the throw-away prefix.
wine_env=(WINEPREFIX="$wine_prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=")

stop_pid() { # pid: TERM, a moment to end, then KILL
  local pid=$1
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

cleanup() {
  local status=$?
  trap - EXIT INT TERM
  set +e # every step of the clean-up runs, whatever the one before it did
  if ((status != 0)) && [ -s "$work/lobby.log" ]; then
    echo "readme-screenshots: the lobby's output:" >&2
    tail -n 20 "$work/lobby.log" >&2
  fi
  stop_pid "$lobby_pid"
  if ((wine_started)); then
    env "${wine_env[@]}" timeout 30 wineserver -k >/dev/null 2>&1
  fi
  if ((demo_started)); then
    LOBBY_BUILD_DIR="$build" bash "$root/scripts/demo-network.sh" stop "$demo" >/dev/null 2>&1 ||
      echo "readme-screenshots: stopping the demo network failed; see $demo" >&2
  fi
  stop_pid "$wm_pid"
  stop_pid "$xvfb_pid"
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'echo "readme-screenshots: interrupted" >&2; exit 130' INT
trap 'echo "readme-screenshots: stopped" >&2; exit 143' TERM

started=$SECONDS
say() { echo "readme-screenshots: [$((SECONDS - started))s] $*"; }

# A display of our own: the first number from 90 on that is free and on which Xvfb stays up.
start_display() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1366x768x24 -nolisten tcp -noreset </dev/null >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      if DISPLAY=":$n" timeout 5 xdotool getdisplaygeometry >/dev/null 2>&1; then
        display=":$n"
        return 0
      fi
      sleep 0.1
    done
    stop_pid "$xvfb_pid" # taken meanwhile, or too slow: try the next number
    xvfb_pid=""
  done
  cat "$work/xvfb.log" >&2 2>/dev/null || true
  fail "could not start Xvfb on any display from :90 to :140"
}

start_window_manager() {
  local wm
  for wm in openbox fluxbox xfwm4 twm metacity; do
    command -v "$wm" >/dev/null || continue
    DISPLAY=$display "$wm" </dev/null >"$work/wm.log" 2>&1 &
    wm_pid=$!
    sleep 1
    kill -0 "$wm_pid" 2>/dev/null && { say "window manager: $wm"; return 0; }
    wm_pid=""
  done
  say "no window manager installed: the windows go without title bars"
}

# xdotool on our display, never waiting long: a window that never takes the focus fails the step.
xdo() { DISPLAY=$display timeout 10 xdotool "$@"; }

# The id of the first visible window whose title matches the regular expression, once there is one.
wait_window() { # title-regex seconds what
  local deadline=$((SECONDS + $2)) ids
  while ((SECONDS < deadline)); do
    kill -0 "$lobby_pid" 2>/dev/null || fail "the lobby ended while waiting for $3"
    if ids=$(xdo search --onlyvisible --name "$1" 2>/dev/null) && [ -n "$ids" ]; then
      echo "${ids%%$'\n'*}"
      return 0
    fi
    sleep 0.2
  done
  fail "no $3 within $2 s (window title matching \"$1\")"
}

# Waits until the lobby's player sits in the channel, asking the IRC server's list of its members
# through a passing client of our own (which joins nothing, so the lobby never sees it).
wait_in_channel() { # nick seconds
  local port fd line n read_status partial="" names="" registered=0 next_ask=0 deadline=$((SECONDS + $2))
  # shellcheck disable=SC1091
  port=$(source "$demo/network/network.env" && echo "$IRC_FAST_PORT") || fail "the demo network wrote no network.env"
  exec {fd}<>"/dev/tcp/127.0.0.1/$port" || fail "cannot reach the demo IRC server on port $port"
  printf 'NICK shots%s\r\nUSER shots 0 * :screenshot watcher\r\n' "$RANDOM" >&"$fd"
  while ((SECONDS < deadline)); do
    kill -0 "$lobby_pid" 2>/dev/null || fail "the lobby ended while signing in"
    if IFS= read -r -t 0.2 -u "$fd" line; then
      line=$partial${line%$'\r'}
      partial=""
      case $line in
        PING\ *) printf 'PONG %s\r\n' "${line#PING }" >&"$fd" ;;
        :*\ 001\ *) registered=1 ;;
        :*\ 433\ *) printf 'NICK shots%s\r\n' "$RANDOM" >&"$fd" ;; # an earlier watcher's name, still held
        :*\ 353\ *) names+=" ${line##* :}" ;;
        :*\ 366\ *)
          for n in $names; do
            if [ "${n#[@%+~&]}" = "$1" ]; then
              printf 'QUIT\r\n' >&"$fd"
              exec {fd}>&-
              return 0
            fi
          done
          names="" ;;
      esac
    else
      read_status=$?
      ((read_status > 128)) || fail "the demo IRC server closed the connection"
      partial+=$line # the time ran out within a line: the rest comes with the next read
    fi
    if ((registered && SECONDS >= next_ask)); then
      printf 'NAMES %s\r\n' "$channel" >&"$fd"
      next_ask=$((SECONDS + 1))
    fi
  done
  { printf 'QUIT\r\n' >&"$fd"; } 2>/dev/null
  exec {fd}>&-
  return 1
}

wait_window_gone() { # window-id seconds what
  local deadline=$((SECONDS + $2))
  while xdo search --onlyvisible --name . 2>/dev/null | grep -qx "$1"; do
    ((SECONDS < deadline)) || fail "the $3 did not close within $2 s"
    sleep 0.2
  done
}

# Keys go to the focused window: without a window manager there is no activation, only focus.
press() { # window-id keys...
  local id=$1
  shift
  xdo windowfocus --sync "$id" || fail "window $id does not take the keyboard focus"
  xdo key --clearmodifiers "$@"
}

capture() { # window-id file
  sleep 1 # the last paint
  DISPLAY=$display timeout 30 import -window "$1" -strip "$work/$2" || fail "could not capture $2"
  mv "$work/$2" "$out/$2"
  say "wrote $out/$2"
}

start_display
say "display $display"
start_window_manager

LOBBY_BUILD_DIR="$build" bash "$root/scripts/demo-network.sh" start "$demo" >"$work/demo.log" 2>&1 || {
  cat "$work/demo.log" >&2
  fail "the demo network did not start"
}
demo_started=1
say "demo network up"

# The demo's settings end with the lobby's own key: a country for the player and two places whose
# players the chat points out, then the main window at its normal size rather than maximised.
printf '%s\r\n' '"Country"="NL"' '"Location1"="DE"' '"Location2"="SI"' \
  '' '[HKEY_CURRENT_USER\SOFTWARE\Anywhere Lobby\display]' '"WindowState"="0"' \
  >>"$demo/config/anywhere-lobby/settings.reg"

# A few maps in the stand-in GTA2 folder, so that the create-game window has a list to show.
mkdir -p "$demo/gta2/data"
while IFS=: read -r file description; do
  base=${file%.mmp}
  printf '%s\r\n' '[MapFiles]' "GMPFile = $base.gmp" "STYFile = $base.sty" "SCRFile = $base.scr" \
    "Description = $description" >"$demo/gta2/data/$file"
done <<'EOF'
wil.mmp:Downtown District
ste.mmp:Residential District
bil.mmp:Industrial District
arena.mmp:Deathmatch Arena
EOF

mkdir -p "$work/user/runtime"
chmod 700 "$work/user/runtime"
user_env=(HOME="$work/user" XDG_RUNTIME_DIR="$work/user/runtime" XDG_DATA_HOME="$work/user/data"
  XDG_CACHE_HOME="$work/user/cache" DISPLAY="$display")

# The lobby lists maps through Wine (GTA2's own file search): without a prefix the list stays empty and
# the chat says that Wine is not started.
if [ "${SHOTS_WINE:-1}" != 0 ] && command -v wine >/dev/null && command -v wineboot >/dev/null &&
  command -v wineserver >/dev/null; then
  say "making a Wine prefix"
  mkdir -p "$wine_prefix"
  wine_started=1
  env "${user_env[@]}" "${wine_env[@]}" timeout 180 nice wineboot -i >"$work/wineboot.log" 2>&1 || {
    tail -n 20 "$work/wineboot.log" >&2
    fail "wineboot could not make the Wine prefix (SHOTS_WINE=0 goes without Wine)"
  }
  env "${wine_env[@]}" timeout 60 wineserver -w || fail "Wine did not finish making its prefix within 60 s"
  say "Wine prefix ready"
else
  say "without Wine: the create-game window's map list stays empty"
  wine_env=()
fi

env "${user_env[@]}" "${wine_env[@]}" ANYWHERE_LOBBY_HOME="$demo/home" XDG_CONFIG_HOME="$demo/config" \
  QT_QPA_PLATFORM=xcb "$lobby_bin" </dev/null >"$work/lobby.log" 2>&1 &
lobby_pid=$!

main=$(wait_window '^Anywhere Lobby v' 30 "main window")
say "main window up"
# The demo settings sign in on start; if the player is not in the channel soon, sign in by hand.
if ! wait_in_channel "$nick" 10; then
  say "signing in"
  press "$main" ctrl+i
  wait_in_channel "$nick" 30 || fail "$nick did not join $channel within 30 s of signing in"
fi
say "signed in"
sleep 2 # the games announced to a newcomer, the chat input enabled
# A word to the host, who answers: the chat then shows a conversation, not only the sign-in.
# Signing in puts the keyboard focus into the chat input, and the lists hand it back there.
press "$main" End
xdo type --delay 30 "Bruno: room for one more?"
xdo key Return
say "said hello; giving the chat ${settle}s"
sleep "$settle"
capture "$main" main-window.png

press "$main" F4
settings=$(wait_window '^Anywhere Lobby settings$' 15 "settings dialog")
capture "$settings" settings-dialog.png
press "$settings" Escape
wait_window_gone "$settings" 10 "settings dialog"

press "$main" ctrl+g
create=$(wait_window '^Anywhere Lobby - (create game|Create Game - )' 15 "create-game window")
capture "$create" create-game-window.png

say "done in $((SECONDS - started))s"
