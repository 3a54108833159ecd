#!/usr/bin/env bash
# Sets the machine up, builds everything and runs every test; ends with
# ctest's summary. Extra arguments go to ctest (e.g. -L server).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAV_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh" --tests
"$root/scripts/build.sh"

# A MariaDB server on loopback for the tests where several processes meet.
dbdir="$("$root/scripts/mariadb-loopback.sh" folder)"
cleanup() { "$root/scripts/mariadb-loopback.sh" stop "$dbdir" || true; }
trap cleanup EXIT
if out=$("$root/scripts/mariadb-loopback.sh" start "$dbdir"); then
  export TAV_TEST_MYSQL_HOST=127.0.0.1
  export TAV_TEST_MYSQL_PORT="${out#PORT=}"
  export TAV_TEST_MYSQL_USER=root
  export TAV_TEST_MYSQL_PASSWORD=
else
  echo "test: no loopback MariaDB server; the tests that need one are skipped" >&2
fi

export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --no-tests=error -j "${TAV_JOBS:-$(nproc)}" --timeout 600 "$@"
