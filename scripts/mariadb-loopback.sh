#!/usr/bin/env bash
# folder: prints a new folder for a server of the calling script, on a
# memory file system when the machine has one (the server's syncs then cost
# nothing), else in the temporary folder. It also stops and removes what the
# scripts that ended without stopping their server left there.
# start <folder> [<data folder> [<port>]]: starts a private MariaDB server
# on loopback, on <port> or a free one, with its socket and log in <folder>
# and its data in <data folder> (default <folder>/data), whose system
# tables are made when it has none (the databases it holds stay); prints
# "PORT=<port>" once it answers.
# stop <folder>: stops it and removes <folder> (a data folder outside it
# stays).
# port: prints a loopback port that nothing listens on (another process
# may take it before it is used).
set -euo pipefail
cmd="$1"; dir="${2:-}"
case "$cmd" in
  folder)
    base="${TMPDIR:-/tmp}"
    if [ "$(stat -f -c %T /dev/shm 2>/dev/null || true)" = tmpfs ] && [ -w /dev/shm ]; then base=/dev/shm; fi
    # Named with the caller's process id: the folder of a caller gone is stale.
    for old in "$base"/tav-mariadb-*-*; do
      [ -d "$old" ] || continue
      owner="${old#"$base"/tav-mariadb-}"
      owner="${owner%%-*}"
      case "$owner" in '' | *[!0-9]*) continue ;; esac
      [ -e "/proc/$owner" ] && continue
      "$0" stop "$old" >/dev/null 2>&1 || true
    done
    mktemp -d "$base/tav-mariadb-$PPID-XXXXXX"
    ;;
  start)
    mkdir -p "$dir"
    data="${3:-$dir/data}"
    wanted="${4:-}"
    mkdir -p "$data"
    data="$(cd "$data" && pwd)"
    printf '%s\n' "$data" >"$dir/datadir"
    # The server runs as whoever starts it (a plain user or root).
    user="$(id -un)"
    if [ ! -d "$data/mysql" ]; then
      mariadb-install-db --no-defaults --datadir="$data" --auth-root-authentication-method=normal \
        --skip-test-db --user="$user" >"$dir/install.log" 2>&1
    fi
    # A port found free can be taken by another process before the server
    # binds it: then the server stops at once and another port is tried.
    for _ in $(seq 1 5); do
      port="$wanted"
      if [ -z "$port" ]; then
        port="$("$0" port)" || exit 1
      elif (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        echo "mariadb-loopback: port $port already in use" >&2
        exit 1
      fi
      : >"$dir/error.log"
      mariadbd --no-defaults --datadir="$data" --port="$port" --bind-address=127.0.0.1 \
        --socket="$dir/s.sock" --tmpdir="$dir" --pid-file="$dir/server.pid" --user="$user" --lower-case-table-names=1 \
        --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
        --innodb-buffer-pool-size=64M --max-connections=2000 --skip-log-bin --log-error="$dir/error.log" >/dev/null 2>&1 &
      pid=$!
      echo "$pid" >"$dir/server.shell-pid"
      for _ in $(seq 1 300); do
        if mariadb-admin --no-defaults --protocol=TCP -h127.0.0.1 -P"$port" -uroot ping >/dev/null 2>&1; then
          echo "PORT=$port"
          exit 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      kill -0 "$pid" 2>/dev/null && break
      [ -z "$wanted" ] && grep -q "Address already in use" "$dir/error.log" || break
    done
    echo "mariadb-loopback: server did not answer; last lines of its log:" >&2
    tail -n 20 "$dir/error.log" >&2 || true
    exit 1
    ;;
  port)
    for _ in $(seq 1 50); do
      # Below the ephemeral range (32768 and up), where an outgoing
      # connection of any process could take the port before the server binds it.
      p=$((20000 + RANDOM % 12000))
      if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; exit 0; fi
    done
    echo "mariadb-loopback: no free port" >&2
    exit 1
    ;;
  stop)
    pid=""
    [ -f "$dir/server.pid" ] && pid=$(cat "$dir/server.pid" 2>/dev/null || true)
    [ -z "$pid" ] && [ -f "$dir/server.shell-pid" ] && pid=$(cat "$dir/server.shell-pid")
    data="$dir/data"
    [ -f "$dir/datadir" ] && data="$(cat "$dir/datadir")"
    # The process must be this folder's server: a stale file may name another.
    if [ -n "$pid" ] && ! tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "--datadir=$data "; then
      echo "mariadb-loopback: the server had stopped before the end; last lines of its log:" >&2
      tail -n 30 "$dir/error.log" >&2 || true
    elif [ -n "$pid" ]; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
    fi
    rm -rf "$dir"
    ;;
esac
