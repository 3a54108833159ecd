#!/usr/bin/env bash
# Sets the machine up, builds everything and starts the suite's main job.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAV_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
# The programs arrive with their issues; until the server host exists the
# main job is the build itself and a look at what it produced.
echo "Built into $build:"
ls "$build/bin" "$build/lib" 2>/dev/null
