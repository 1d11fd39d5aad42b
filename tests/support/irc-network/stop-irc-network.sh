#!/usr/bin/env bash
# Stops the network started by start-irc-network.sh in <workdir>, by the PIDs
# in <workdir>/network.env, and waits until the daemons are gone.
#
#   stop-irc-network.sh [--ircd-only] <workdir>
# --ircd-only stops just InspIRCd (all client links close); see
# start-irc-network.sh --restart-ircd.
set -uo pipefail

daemons="NGIRCD_PID:ngircd SERVICES_PID:anope IRCD_PID:inspircd"
if [ "${1:-}" = --ircd-only ]; then
  daemons="IRCD_PID:inspircd"
  shift
fi
if (($# != 1)); then
  echo "usage: $0 [--ircd-only] <workdir>" >&2
  exit 2
fi
env_file="$1/network.env"
[ -f "$env_file" ] || exit 0

value() { sed -n "s/^$1=\([0-9]*\)$/\1/p" "$env_file" | head -n 1; }

# Only PIDs that still run the daemon we started, never a recycled one.
ours() { # pid name
  [ -n "$1" ] && [ -r "/proc/$1/comm" ] && grep -q "$2" "/proc/$1/comm"
}

pids=()
for entry in $daemons; do
  pid=$(value "${entry%%:*}")
  if ours "$pid" "${entry#*:}"; then
    kill -TERM "$pid" 2>/dev/null && pids+=("$pid")
  fi
done

# A zombie has finished too; its parent reaps it.
running() {
  local state
  state=$(sed -n 's/^[0-9]* (.*) \(.\) .*/\1/p' "/proc/$1/stat" 2>/dev/null)
  [ -n "$state" ] && [ "$state" != Z ]
}

# Bounded wait (10 s), then force.
for pid in "${pids[@]}"; do
  for _ in $(seq 1 200); do
    running "$pid" || break
    sleep 0.05
  done
  running "$pid" && kill -KILL "$pid" 2>/dev/null
done

[ "$daemons" = "IRCD_PID:inspircd" ] && exit 0
watcher=$(value WATCHER_PID)
if [ -n "$watcher" ] && [ "$watcher" != "$PPID" ] && ours "$watcher" bash; then
  kill -TERM "$watcher" 2>/dev/null
fi
exit 0
