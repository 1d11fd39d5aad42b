#!/usr/bin/env bash
# Installs what is missing, builds the lobby and starts it.
#   scripts/run.sh        start the lobby
#   scripts/run.sh demo   start a private lobby network on loopback with three simulated players,
#                         then the lobby pointed at it; everything stops when the lobby exits
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOBBY_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

if [ "${1:-}" = "demo" ]; then
  demo=$(mktemp -d /tmp/anywhere-lobby-demo.XXXXXX)
  chmod 755 "$demo"
  trap 'bash "$root/scripts/demo-network.sh" stop "$demo"; rm -rf "$demo"' EXIT
  bash "$root/scripts/demo-network.sh" start "$demo"
  ANYWHERE_LOBBY_HOME="$demo/home" XDG_CONFIG_HOME="$demo/config" "$build/bin/anywhere-lobby"
else
  exec "$build/bin/anywhere-lobby" "$@"
fi
