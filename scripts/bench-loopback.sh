#!/usr/bin/env bash
# Runs a benchmark of build/bin on the embedded server and on a private
# MariaDB server on loopback (started as the tests start theirs). The first
# argument names the benchmark; the others go to it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAV_BUILD_DIR:-$root/build}"
bench="${1:?usage: bench-loopback.sh <benchmark> [arguments]}"
shift
dbdir="$("$root/scripts/mariadb-loopback.sh" folder)"
cleanup() { "$root/scripts/mariadb-loopback.sh" stop "$dbdir" || true; }
trap cleanup EXIT
if out=$("$root/scripts/mariadb-loopback.sh" start "$dbdir"); then
  export TAV_TEST_MYSQL_HOST=127.0.0.1
  export TAV_TEST_MYSQL_PORT="${out#PORT=}"
  export TAV_TEST_MYSQL_USER=root
  export TAV_TEST_MYSQL_PASSWORD=
fi
"$build/bin/$bench" "$@"
