#!/usr/bin/env bash
# Configures and builds the tree into build/ (or $TAV_BUILD_DIR), as
# $TAV_BUILD_TYPE (RelWithDebInfo unless set; read when build/ is first made).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAV_BUILD_DIR:-$root/build}"
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE="${TAV_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
fi
jobs="${TAV_JOBS:-$(nproc)}"
cmake --build "$build" -j "$jobs"
