#!/usr/bin/env bash
# Sets the machine up, builds everything and starts the server host on a
# demo folder until Ctrl+C. The first run makes the demo project (database,
# tables, a few rows) and its administrator, whose password it prints once.
# Every run applies the variables below to the demo's settings file.
#   TAV_DEMO_DIR   demo folder (default: <build>/demo)
#   TAV_PORT       listening port (default 3132)
#   TAV_ADDRESS    listening address (default 127.0.0.1; 0.0.0.0: every interface)
#   TAV_BUILD_DIR  build folder (default: build/)
#   TAV_PREBUILT   1: the machine is set up and the tree built already (as
#                  scripts/test.sh leaves them): no set-up, no build
# "run.sh web" also starts a MariaDB server on loopback and the shop-floor
# web application MVProd_QRT on it, beside the host, whose project database
# then lives on that server too, reached with an account that has rights on
# that database alone (its password generated, kept encrypted in the
# project). The web application's settings are <demo>/web/MVProd_QRT.INI;
# the first run prints the terminals' password.
#   TAV_WEB_PORT     its HTTP port (default 8888)
#   TAV_WEB_ADDRESS  its listening address (default 127.0.0.1; 0.0.0.0: every interface)
# "run.sh client" also starts the desktop client MVProd, logged in as the
# demo user "demo", whose generated password is kept in <demo>/client/password
# (its owner only: it never goes on a command line); closing it stops the host.
set -euo pipefail
mode="${1:-}"
case "$mode" in
  "" | web | client) ;;
  *) echo "Usage : scripts/run.sh [web|client]" >&2; exit 2 ;;
esac
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAV_BUILD_DIR:-$root/build}"
if [ "${TAV_PREBUILT:-}" != 1 ]; then
  "$root/scripts/setup.sh"
  "$root/scripts/build.sh"
fi
demo="${TAV_DEMO_DIR:-$build/demo}"
port="${TAV_PORT:-3132}"
address="${TAV_ADDRESS:-127.0.0.1}"
if [ "$address" = "0.0.0.0" ]; then address=""; fi

# The web application's MariaDB server on loopback, started first: the
# project's database goes there.
dbdir="" host="" qrt="" dbargs=()
stop() {
  trap - INT TERM EXIT
  [ -n "$qrt" ] && kill -TERM "$qrt" 2>/dev/null || true
  [ -n "$host" ] && kill -INT "$host" 2>/dev/null || true
  wait 2>/dev/null || true
  [ -n "$dbdir" ] && "$root/scripts/mariadb-loopback.sh" stop "$dbdir" || true
}
if [ "$mode" = "web" ]; then
  dbdir="$("$root/scripts/mariadb-loopback.sh" folder)"
  trap 'stop; exit 0' INT TERM
  trap stop EXIT
  out=$("$root/scripts/mariadb-loopback.sh" start "$dbdir")
  dbport="${out#PORT=}"
  dbargs=(--database-server "127.0.0.1:$dbport")
fi
"$build/bin/TavRereviruAdmin" demo "$demo" --project "$root/projects/MVProd" --port "$port" --address "$address" \
  "${dbargs[@]}"
echo "Dossier de démonstration : $demo (journal : $demo/logs)"
echo "Connexion : hôte ${address:-localhost}, port $port, projet MVProd (Ctrl+C pour arrêter)"
echo "Ajouter un utilisateur : $build/bin/TavRereviruAdmin adduser /I:$demo/TavRereviru.ini MVProd <login> [--admin]"
if [ "$mode" = "" ]; then
  exec "$build/bin/TavRereviru" "/I:$demo/TavRereviru.ini"
fi

if [ "$mode" = "client" ]; then
  # The desktop client, logged in as the demo user, on the host.
  client="$demo/client"
  mkdir -p "$client"
  chmod 700 "$client"
  if [ ! -f "$client/password" ]; then
    password=$(LC_ALL=C tr -dc 'A-HJ-NP-Za-km-z2-9' </dev/urandom | head -c 16 || true)
    (umask 077; printf '%s\n' "$password" >"$client/password")
    # An administrator of the project, as its collaborator is of the demo
    # company: the users screen may set passwords.
    printf '%s\n' "$password" | "$build/bin/TavRereviruAdmin" adduser "/I:$demo/TavRereviru.ini" MVProd demo \
      --admin --nom "Utilisateur de démonstration" --password-stdin >/dev/null
    echo "Utilisateur du client : demo (mot de passe dans $client/password)"
  fi
  # The client's log beside the host's: demo/logs/MVProd.log.
  printf '[TavClient]\nHost=%s\nPort=%s\nCompression=0\n[Logger]\nEnabled=1\nLevel=Information\nFileName=%s\nMaxFileSize=5\nMaxFileCount=5\n' \
    "${address:-127.0.0.1}" "$port" "$demo/logs/MVProd.log" >"$client/TavClient.ini"
  "$build/bin/TavRereviru" "/I:$demo/TavRereviru.ini" &
  host=$!
  trap 'kill -INT "$host" 2>/dev/null || true; wait "$host" 2>/dev/null || true; exit 0' INT TERM
  for _ in $(seq 1 100); do
    (exec 3<>"/dev/tcp/${address:-127.0.0.1}/$port") 2>/dev/null && break
    sleep 0.1
  done
  rc=0
  "$build/bin/MVProd" "/I:$client/TavClient.ini" /Project:MVProd /User:demo "/PasswordFile:$client/password" || rc=$?
  kill -INT "$host" 2>/dev/null || true
  wait "$host" 2>/dev/null || true
  exit "$rc"
fi

# The web application, on the loopback MariaDB server.
web="$demo/web"
webport="${TAV_WEB_PORT:-8888}"
webaddress="${TAV_WEB_ADDRESS:-127.0.0.1}"
mkdir -p "$web/echange"
mariadb --no-defaults --protocol=TCP -h127.0.0.1 -P"$dbport" -uroot -e 'CREATE DATABASE IF NOT EXISTS mvprod_qrt'
ini="$web/MVProd_QRT.INI"
cnx="Server=127.0.0.1;Port=$dbport;Database=mvprod_qrt;Uid=root"
if [ ! -f "$ini" ]; then
  password=$(LC_ALL=C tr -dc 'A-HJ-NP-Za-km-z2-9' </dev/urandom | head -c 12 || true)
  hash=$(printf '%s\n' "$password" | "$build/bin/MVProd_QRT" --hash-password)
  (
    umask 077
    printf '[CONFIG]\nCONNEXION=%s\nREP ECHANGE=%s\nMOT DE PASSE=%s\n[SERVEUR]\nPORT=%s\nADRESSE=%s\n[OPTIONS]\n' \
      "$cnx" "$web/echange/" "$hash" "$webport" "$webaddress" >"$ini"
  )
  echo "Application d'atelier MVProd_QRT, postes P01 à P10 :"
  echo "  mot de passe des postes : $password"
  echo "  (affiché une seule fois, conservé haché dans $ini : notez-le)"
else
  sed -i -e "s|^CONNEXION=.*|CONNEXION=$cnx|" -e "s|^PORT=.*|PORT=$webport|" -e "s|^ADRESSE=.*|ADRESSE=$webaddress|" "$ini"
fi
# The file holds the database's connection string: its owner only.
chmod 600 "$ini"
echo "Application d'atelier : http://${webaddress/0.0.0.0/localhost}:$webport/ (réglages : $ini)"
"$build/bin/TavRereviru" "/I:$demo/TavRereviru.ini" &
host=$!
"$build/bin/MVProd_QRT" --ini "$ini" &
qrt=$!
# Either one ending stops the other and the database server.
wait -n "$host" "$qrt" || true
