#!/usr/bin/env bash
# Starts a private IRC network on loopback: InspIRCd with Anope's NickServ
# linked to it, and optionally an ngIRCd as a second server.
#
#   start-irc-network.sh [--ngircd] [--owner PID [--remove-after-owner]] <workdir>
#   start-irc-network.sh --restart-ircd <workdir>
#
# Configs, logs, pid files, databases and certificates go to <workdir>. When
# the network is up (NickServ answers), <workdir>/network.env holds:
#   IRC_PORT, IRC_FAST_PORT, LINK_PORT, IRCD_PID, SERVICES_PID
#   TLS_PORT: TLS with a certificate for localhost and 127.0.0.1 from the test
#     CA in TEST_CA (absolute path of a PEM file); TLS_SHA256 is its SHA-256
#     fingerprint (AB:CD:... form)
#   TLS_EXPIRED_PORT, TLS_WRONG_NAME_PORT: TLS with a certificate from the same
#     CA that has expired, or names only wrong.lobbytest.invalid
#   TLS_UNKNOWN_ISSUER_PORT: TLS with a certificate for localhost from a CA that
#     is not in TEST_CA; UNKNOWN_ISSUER_SHA256 is its fingerprint
#   and with --ngircd: NGIRCD_PORT, NGIRCD_PID
# All client ports offer SASL PLAIN (CAP sasl) for nicks registered with
# NickServ; the TLS ports have the IRC_FAST_PORT limits.
# With --owner PID, a watcher stops the network when that process ends, so a
# crashed test leaves no daemons behind; with --remove-after-owner too, it
# then also deletes <workdir> (for temporary directories).
# --restart-ircd starts InspIRCd again (after stop-irc-network.sh --ircd-only)
# on the same ports and waits until NickServ is back; IRCD_PID is updated.
# Exits non-zero (and leaves nothing running) when the network cannot start.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
with_ngircd=0
owner_pid=""
restart_ircd=0
remove_after_owner=0
while (($#)); do
  case $1 in
    --ngircd) with_ngircd=1; shift ;;
    --restart-ircd) restart_ircd=1; shift ;;
    --remove-after-owner) remove_after_owner=1; shift ;;
    --owner) owner_pid=$2; shift 2 ;;
    -*) echo "unknown option: $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
if (($# != 1)); then
  echo "usage: $0 [--ngircd] [--owner PID] <workdir>" >&2
  exit 2
fi
mkdir -p "$1"
workdir=$(cd "$1" && pwd)

for tool in inspircd anope; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || {
    echo "$tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
  }
done
if ((with_ngircd)); then
  command -v ngircd >/dev/null || [ -x /usr/sbin/ngircd ] || { echo "ngircd is not installed" >&2; exit 1; }
fi
export PATH="$PATH:/usr/sbin:/sbin"

# Daemons refuse or dislike running as root: drop to the irc user when we are root.
run_as=()
run_uid=$(id -u) run_gid=$(id -g)
if [ "$run_uid" -eq 0 ]; then
  run_as=(setpriv --reuid=irc --regid=irc --init-groups --)
  run_uid=$(id -u irc) run_gid=$(id -g irc)
fi

log() { echo "start-irc-network: $*" >&2; }

# Whether a local TCP port is in use (optionally: in a given state, 0A is
# listening), read from the kernel's tables so no extra tools are needed.
port_used() { # port [state]
  local hex table _sl local_address _remote state _rest
  printf -v hex '%04X' "$1"
  for table in /proc/net/tcp /proc/net/tcp6; do
    [ -r "$table" ] || continue
    while read -r _sl local_address _remote state _rest; do
      [ "${local_address##*:}" = "$hex" ] || continue
      [ -z "${2:-}" ] || [ "$state" = "$2" ] || continue
      return 0
    done < "$table"
  done
  return 1
}

# Ports below the ephemeral range, so outgoing connections never hold them.
# Sets the named variable rather than printing: in a $(...) subshell the
# record of ports already handed out would be lost, and two ports could clash.
declare -A taken=()
pick_port() { # variable
  local p try
  for ((try = 0; try < 200; try++)); do
    p=$((20000 + RANDOM % 12000))
    [ -n "${taken[$p]:-}" ] && continue
    if ! port_used "$p"; then
      taken[$p]=1
      printf -v "$1" '%s' "$p"
      return 0
    fi
  done
  return 1
}

# Alive and not a zombie (a dead child stays a zombie until reaped).
# Builtins only: this runs in every poll.
pid_alive() {
  [ -n "$1" ] || return 1
  local stat
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
  stat=${stat##*) } # the state letter follows the command name in parentheses
  [ "${stat:0:1}" != Z ]
}

port_listening() { port_used "$1" 0A; }

# Waits (bounded) until a port accepts connections; fails early if the daemon died.
wait_listening() { # port pid seconds
  local deadline=$((SECONDS + $3))
  while ! port_listening "$1"; do
    pid_alive "$2" || return 1
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# Registers a throw-away client and asks NickServ for help until it answers.
probe_nickserv() { # port seconds pids...
  local port=$1 deadline=$((SECONDS + $2)) fd line registered=0 next_ask=0 pid
  shift 2
  exec {fd}<>"/dev/tcp/127.0.0.1/$port" || return 1
  printf 'NICK probe%s\r\nUSER probe 0 * :network probe\r\n' "$$" >&"$fd"
  while ((SECONDS < deadline)); do
    for pid; do pid_alive "$pid" || { exec {fd}>&-; return 1; }; done
    if IFS= read -r -t 0.2 -u "$fd" line; then
      line=${line%$'\r'}
      case $line in
        PING\ *) printf 'PONG %s\r\n' "${line#PING }" >&"$fd" ;;
        :*\ 001\ *) registered=1 ;;
        :NickServ!*\ NOTICE\ *)
          printf 'QUIT :probe done\r\n' >&"$fd"
          exec {fd}>&-
          return 0 ;;
      esac
    elif (($? <= 128)); then
      break # connection closed
    fi
    if ((registered)) && ((SECONDS >= next_ask)); then
      # Answered with 401 until services have linked; ask again a moment later.
      printf 'NICKSERV HELP\r\n' >&"$fd"
      next_ask=$((SECONDS + 1))
    fi
  done
  exec {fd}>&-
  return 1
}

fill_template() { # template output
  sed -e "s|@WORKDIR@|$workdir|g" \
      -e "s|@IRC_PORT@|$irc_port|g" \
      -e "s|@IRC_FAST_PORT@|$fast_port|g" \
      -e "s|@LINK_PORT@|$link_port|g" \
      -e "s|@TLS_PORT@|$tls_port|g" \
      -e "s|@TLS_EXPIRED_PORT@|$tls_expired_port|g" \
      -e "s|@TLS_WRONG_NAME_PORT@|$tls_wrong_name_port|g" \
      -e "s|@TLS_UNKNOWN_ISSUER_PORT@|$tls_unknown_issuer_port|g" \
      -e "s|@LINK_PASSWORD@|$link_password|g" \
      -e "s|@NGIRCD_PORT@|${ngircd_port:-0}|g" \
      -e "s|@RUN_UID@|$run_uid|g" -e "s|@RUN_GID@|$run_gid|g" \
      "$1" > "$2"
}

stop_started() {
  local pid
  for pid in ${ngircd_pid:-} ${services_pid:-} ${ircd_pid:-}; do
    pid_alive "$pid" && kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in ${ngircd_pid:-} ${services_pid:-} ${ircd_pid:-}; do
    for _ in $(seq 1 100); do pid_alive "$pid" || break; sleep 0.05; done
    pid_alive "$pid" && kill -KILL "$pid" 2>/dev/null || true
  done
  ircd_pid="" services_pid="" ngircd_pid=""
}

show_logs() {
  local f
  for f in inspircd.out anope.out anope/logs/services.log.* ngircd.out; do
    [ -s "$workdir/$f" ] || continue
    log "--- last lines of $f"
    tail -n 8 "$workdir/$f" >&2
  done
}

start_ircd() {
  # With ssl_gnutls loaded, InspIRCd 3.15 crashes as it exits, after it has
  # closed every client link (it calls into the module it has just unloaded).
  # It raises its own core size limit, so without a hard limit of 0 every stop
  # would leave a core file in the caller's working directory.
  (
    ulimit -c 0
    exec "${run_as[@]}" inspircd --nofork --config "$workdir/inspircd.conf"
  ) </dev/null >>"$workdir/inspircd.out" 2>&1 &
  ircd_pid=$!
  local port
  wait_listening "$link_port" "$ircd_pid" 20 && wait_listening "$irc_port" "$ircd_pid" 5 &&
    wait_listening "$fast_port" "$ircd_pid" 5 || {
    log "InspIRCd did not come up"
    return 1
  }
  # InspIRCd keeps running without a port it could not bind (taken meanwhile by
  # another program): a missing one fails this attempt, and the next picks anew.
  for port in "$tls_port" "$tls_expired_port" "$tls_wrong_name_port" "$tls_unknown_issuer_port"; do
    [ -n "$port" ] || continue # a network.env from before the TLS ports
    wait_listening "$port" "$ircd_pid" 5 || {
      log "InspIRCd does not listen on TLS port $port (see inspircd.log)"
      return 1
    }
  done
}

# The test CA, a second CA the clients are never told about, and a server
# certificate for each TLS port. EC keys: RSA key generation would slow every
# start. Each server certificate has its own key, so a client that pins a key
# or a certificate cannot take one port for another.
new_key() { # file
  certtool --generate-privkey --key-type=ecdsa --curve=secp256r1 --no-text \
    --outfile "$workdir/$1" 2>>"$certtool_log"
}

new_ca() { # name common-name
  new_key "$1.key" &&
    printf 'cn = "%s"\nca\ncert_signing_key\nexpiration_days = 3650\n' "$2" >"$workdir/$1.tmpl" &&
    certtool --generate-self-signed --load-privkey "$workdir/$1.key" --template "$workdir/$1.tmpl" \
      --outfile "$workdir/$1.pem" >>"$certtool_log" 2>&1
}

new_server_certificate() { # name issuer template-lines...
  local name=$1 issuer=$2
  shift 2
  new_key "$name.key" && printf '%s\n' "$@" tls_www_server signing_key >"$workdir/$name.tmpl" &&
    certtool --generate-certificate --load-privkey "$workdir/$name.key" \
      --load-ca-certificate "$workdir/$issuer.pem" --load-ca-privkey "$workdir/$issuer.key" \
      --template "$workdir/$name.tmpl" --outfile "$workdir/$name.pem" >>"$certtool_log" 2>&1
}

# SHA-256 of a certificate, as AB:CD:...
fingerprint() { # file
  local hex pairs=()
  hex=$(certtool --fingerprint --hash=sha256 --infile "$workdir/$1" 2>>"$certtool_log") || return 1
  hex=${hex^^}
  ((${#hex} == 64)) || return 1
  while [ -n "$hex" ]; do pairs+=("${hex:0:2}"); hex=${hex:2}; done
  (IFS=:; echo "${pairs[*]}")
}

make_certificates() {
  certtool_log="$workdir/certtool.out"
  local localhost=('cn = "localhost"' 'dns_name = "localhost"' 'ip_address = "127.0.0.1"')
  : >"$certtool_log"
  new_ca test-ca "Anywhere Lobby Test CA" &&
    new_ca other-ca "Anywhere Lobby Unknown CA" &&
    new_server_certificate tls-good test-ca "${localhost[@]}" 'expiration_days = 365' &&
    new_server_certificate tls-expired test-ca "${localhost[@]}" \
      'activation_date = "2020-01-01 00:00:00 UTC"' 'expiration_date = "2020-02-01 00:00:00 UTC"' &&
    new_server_certificate tls-wrong-name test-ca 'cn = "wrong.lobbytest.invalid"' \
      'dns_name = "wrong.lobbytest.invalid"' 'expiration_days = 365' &&
    new_server_certificate tls-unknown-issuer other-ca "${localhost[@]}" 'expiration_days = 365' &&
    tls_sha256=$(fingerprint tls-good.pem) &&
    unknown_issuer_sha256=$(fingerprint tls-unknown-issuer.pem) || {
    log "could not make the TLS certificates:"
    tail -n 8 "$certtool_log" >&2
    return 1
  }
  rm -f "$workdir"/*.tmpl "$certtool_log"
}

start_once() {
  pick_port irc_port && pick_port fast_port && pick_port link_port || return 1
  pick_port tls_port && pick_port tls_expired_port && pick_port tls_wrong_name_port &&
    pick_port tls_unknown_issuer_port || return 1
  ngircd_port=""
  if ((with_ngircd)); then pick_port ngircd_port || return 1; fi
  link_password="link-$RANDOM$RANDOM"

  rm -f "$workdir/network.env" "$workdir"/*.pid "$workdir"/*.out
  mkdir -p "$workdir/anope/data/backups" "$workdir/anope/logs"
  fill_template "$here/inspircd.conf.in" "$workdir/inspircd.conf"
  cp "$here/inspircd.motd" "$workdir/inspircd.motd"
  fill_template "$here/anope.conf.in" "$workdir/anope/services.conf"
  cp "$here/inspircd.motd" "$workdir/anope/services.motd"
  if ((with_ngircd)); then fill_template "$here/ngircd.conf.in" "$workdir/ngircd.conf"; fi
  if [ "$(id -u)" -eq 0 ]; then chown -R irc:irc "$workdir"; fi

  start_ircd || return 1

  "${run_as[@]}" anope --nofork --confdir="$workdir/anope" --dbdir="$workdir/anope/data" \
    --logdir="$workdir/anope/logs" --modulesdir=/usr/lib/anope \
    --localedir=/usr/share/anope/locale --config=services.conf \
    </dev/null >"$workdir/anope.out" 2>&1 &
  services_pid=$!

  if ((with_ngircd)); then
    "${run_as[@]}" ngircd --nodaemon --config "$workdir/ngircd.conf" \
      </dev/null >"$workdir/ngircd.out" 2>&1 &
    ngircd_pid=$!
  fi

  probe_nickserv "$fast_port" 30 "$ircd_pid" "$services_pid" || {
    log "NickServ did not answer"
    return 1
  }
  if ((with_ngircd)); then
    wait_listening "$ngircd_port" "$ngircd_pid" 20 || { log "ngIRCd did not come up"; return 1; }
  fi
  return 0
}

if ((restart_ircd)); then
  env_file="$workdir/network.env"
  [ -f "$env_file" ] || { log "no network.env in $workdir"; exit 1; }
  value() { sed -n "s/^$1=\([0-9]*\)$/\1/p" "$env_file" | head -n 1; }
  irc_port=$(value IRC_PORT) fast_port=$(value IRC_FAST_PORT) link_port=$(value LINK_PORT)
  tls_port=$(value TLS_PORT) tls_expired_port=$(value TLS_EXPIRED_PORT)
  tls_wrong_name_port=$(value TLS_WRONG_NAME_PORT)
  tls_unknown_issuer_port=$(value TLS_UNKNOWN_ISSUER_PORT)
  services_pid=$(value SERVICES_PID)
  old_pid=$(value IRCD_PID)
  if pid_alive "$old_pid" && grep -q inspircd "/proc/$old_pid/comm" 2>/dev/null; then
    log "InspIRCd is still running"
    exit 1
  fi
  # Services relink on their own retry timer; on a loaded machine the first probe may give up
  # before they are back, so a fresh probe tries again.
  back() {
    local try
    for try in 1 2 3; do
      probe_nickserv "$fast_port" 30 "$ircd_pid" "$services_pid" && return 0
      pid_alive "$ircd_pid" && pid_alive "$services_pid" || return 1
    done
    return 1
  }
  start_ircd && back || {
    log "InspIRCd or NickServ did not come back"
    show_logs
    exit 1
  }
  sed -i "s/^IRCD_PID=.*/IRCD_PID=$ircd_pid/" "$env_file"
  exit 0
fi

ircd_pid="" services_pid="" ngircd_pid=""
# Made afresh on each start (not on --restart-ircd), so the good ones are valid now.
make_certificates || exit 1
started=0
for attempt in 1 2 3; do
  if start_once; then
    started=1
    break
  fi
  show_logs
  stop_started
  log "attempt $attempt failed"
done
((started)) || exit 1

env_tmp="$workdir/network.env.tmp"
{
  echo "IRC_PORT=$irc_port"
  echo "IRC_FAST_PORT=$fast_port"
  echo "LINK_PORT=$link_port"
  echo "IRCD_PID=$ircd_pid"
  echo "SERVICES_PID=$services_pid"
  echo "TLS_PORT=$tls_port"
  echo "TLS_EXPIRED_PORT=$tls_expired_port"
  echo "TLS_WRONG_NAME_PORT=$tls_wrong_name_port"
  echo "TLS_UNKNOWN_ISSUER_PORT=$tls_unknown_issuer_port"
  echo "TEST_CA=$workdir/test-ca.pem"
  echo "TLS_SHA256=$tls_sha256"
  echo "UNKNOWN_ISSUER_SHA256=$unknown_issuer_sha256"
  if ((with_ngircd)); then
    echo "NGIRCD_PORT=$ngircd_port"
    echo "NGIRCD_PID=$ngircd_pid"
  fi
} > "$env_tmp"
mv "$env_tmp" "$workdir/network.env"

if [ -n "$owner_pid" ]; then
  # Stops the network once the owning process is gone, whatever way it ended.
  watcher_out="$workdir/watcher.out"
  ((remove_after_owner)) && watcher_out=/dev/null
  setsid bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done
                  "$2" "$3"
                  if [ "$4" = 1 ]; then rm -rf -- "$3"; fi' \
    watcher "$owner_pid" "$here/stop-irc-network.sh" "$workdir" "$remove_after_owner" \
    </dev/null >"$watcher_out" 2>&1 &
  echo "WATCHER_PID=$!" >> "$workdir/network.env"
fi
exit 0
