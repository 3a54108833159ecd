#!/usr/bin/env bash
# Sets the machine up, builds everything and starts the server host on a
# demo folder (created on first run) until Ctrl+C.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAV_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
demo="${TAV_DEMO_DIR:-$build/demo}"
port="${TAV_PORT:-3132}"
if [ ! -f "$demo/TavRereviru.ini" ]; then
  mkdir -p "$demo/projects/MVProd" "$demo/scheduler" "$demo/logs"
  cat > "$demo/TavRereviru.ini" <<INI
[TavRereviru]
Port=$port
ProjectPath=$demo/projects
SchedulerPath=$demo/scheduler
DataEngine=MYSQL
[Logger]
FileName=$demo/logs/$.log
Level=Information
INI
  echo "Dossier de démonstration créé : $demo"
fi
echo "Connexion : hôte localhost, port $port, projet MVProd (Ctrl+C pour arrêter)"
exec "$build/bin/TavRereviru" "/I:$demo/TavRereviru.ini"
