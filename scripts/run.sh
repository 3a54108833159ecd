#!/usr/bin/env bash
# Sets the machine up, builds everything and starts the server host on a
# demo folder until Ctrl+C. The first run makes the demo project (database,
# tables, a few rows) and its administrator, whose password it prints once.
# Every run applies the variables below to the demo's settings file.
#   TAV_DEMO_DIR   demo folder (default: <build>/demo)
#   TAV_PORT       listening port (default 3132)
#   TAV_ADDRESS    listening address (default 127.0.0.1; 0.0.0.0: every interface)
#   TAV_BUILD_DIR  build folder (default: build/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAV_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
demo="${TAV_DEMO_DIR:-$build/demo}"
port="${TAV_PORT:-3132}"
address="${TAV_ADDRESS:-127.0.0.1}"
if [ "$address" = "0.0.0.0" ]; then address=""; fi
"$build/bin/TavRereviruAdmin" demo "$demo" --port "$port" --address "$address"
echo "Dossier de démonstration : $demo (journal : $demo/logs)"
echo "Connexion : hôte ${address:-localhost}, port $port, projet MVProd (Ctrl+C pour arrêter)"
echo "Ajouter un utilisateur : $build/bin/TavRereviruAdmin adduser /I:$demo/TavRereviru.ini MVProd <login> [--admin]"
exec "$build/bin/TavRereviru" "/I:$demo/TavRereviru.ini"
