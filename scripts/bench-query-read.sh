#!/usr/bin/env bash
# Runs bench_query_read on the embedded server and on a private MariaDB
# server on loopback (started as the tests start theirs). Arguments go to
# the benchmark: [runs] [rows].
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAV_BUILD_DIR:-$root/build}"
dbdir="$(mktemp -d /tmp/tav-mariadb-XXXXXX)"
cleanup() { "$root/scripts/mariadb-loopback.sh" stop "$dbdir" || true; }
trap cleanup EXIT
if out=$("$root/scripts/mariadb-loopback.sh" start "$dbdir"); then
  export TAV_TEST_MYSQL_HOST=127.0.0.1
  export TAV_TEST_MYSQL_PORT="${out#PORT=}"
  export TAV_TEST_MYSQL_USER=root
  export TAV_TEST_MYSQL_PASSWORD=
fi
"$build/bin/bench_query_read" "$@"
