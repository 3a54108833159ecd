#!/usr/bin/env bash
# Runs bench_query_read on the embedded server and on a private MariaDB
# server on loopback. Arguments go to the benchmark: [runs] [rows].
exec "$(dirname "$0")/bench-loopback.sh" bench_query_read "$@"
