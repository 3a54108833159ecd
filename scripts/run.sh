#!/usr/bin/env bash
# Sets the machine up, builds everything and starts the server host on a
# demo folder until Ctrl+C. The first run makes the demo project (database,
# tables, a few rows, a plant to book on) and its administrator, whose
# password it prints once. Every run applies the variables below to the
# demo's settings file.
#   TAV_DEMO_DIR   demo folder (default: <build>/demo)
#   TAV_PORT       listening port (default 3132)
#   TAV_ADDRESS    listening address (default 127.0.0.1; 0.0.0.0: every interface)
#   TAV_BUILD_DIR  build folder (default: build/)
#   TAV_PREBUILT   1: the machine is set up and the tree built already (as
#                  scripts/test.sh leaves them): no set-up, no build
# The database's data is <demo>/data, served in every mode by the host's
# private MariaDB server, which the host starts and stops with itself (its
# socket in <demo>/data.run, its administrator's generated password in
# <demo>/data.password, its owner only); the project's sessions run under
# accounts of its own (rows only for plain users, the structure too for
# administrators). "run.sh web" also opens that server on a loopback port
# for the shop-floor web application MVProd_QRT, which has an account of
# its own (rows of the project's database and of the commercial-management
# stand-in "mvgescom" only): the desktop client and the shop floor share
# one production database. The web application's settings are
# <demo>/web/MVProd_QRT.INI; the first run prints the terminals' password.
#   TAV_WEB_PORT     its HTTP port (default 8888)
#   TAV_WEB_ADDRESS  its listening address (default 127.0.0.1; 0.0.0.0: every interface)
#   TAV_DB_PORT      the MariaDB server's loopback port (default: a free one)
# "run.sh client" also starts the desktop client MVProd, logged in as the
# demo user "demo", whose generated password is kept in <demo>/client/password
# (its owner only: it never goes on a command line), and the window of the
# commercial-management stand-in, "Gestion commerciale (démonstration)"
# (TavGescom); closing the client closes that window and stops the host.
# "run.sh studio" starts the studio TavStudio instead, logged in as "studio",
# an administrator of the demo whose generated password is kept in
# <demo>/studio/password (its owner only); closing it stops the host.
set -euo pipefail
mode="${1:-}"
case "$mode" in
  "" | web | client | studio) ;;
  *) echo "Usage : scripts/run.sh [web|client|studio]" >&2; exit 2 ;;
esac
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAV_BUILD_DIR:-$root/build}"
if [ "${TAV_PREBUILT:-}" != 1 ]; then
  "$root/scripts/setup.sh"
  "$root/scripts/build.sh"
fi
demo="${TAV_DEMO_DIR:-$build/demo}"
mkdir -p "$demo"
demo="$(cd "$demo" && pwd)"
port="${TAV_PORT:-3132}"
address="${TAV_ADDRESS:-127.0.0.1}"
if [ "$address" = "0.0.0.0" ]; then address=""; fi

# "run.sh web": the port of the private server on loopback, and the web
# application's settings, before the demo sets their database.
host="" qrt="" dbargs=()
stop() {
  trap - INT TERM EXIT
  [ -n "$qrt" ] && kill -TERM "$qrt" 2>/dev/null || true
  [ -n "$host" ] && kill -INT "$host" 2>/dev/null || true
  wait 2>/dev/null || true
}
data="$demo/data"
web="$demo/web"
ini="$web/MVProd_QRT.INI"
webport="${TAV_WEB_PORT:-8888}"
webaddress="${TAV_WEB_ADDRESS:-127.0.0.1}"
if [ "$mode" = "web" ]; then
  dbport="${TAV_DB_PORT:-}"
  [ -n "$dbport" ] || dbport="$("$root/scripts/mariadb-loopback.sh" port)"
  trap 'stop; exit 0' INT TERM
  trap stop EXIT
  dbargs=(--database-port "$dbport" --web "$ini" --web-schema "$root/src/MVProd_QRT/schema")
  mkdir -p "$web"
  chmod 700 "$web"
  if ! grep -q '^MOT DE PASSE=' "$ini" 2>/dev/null; then
    password=$(LC_ALL=C tr -dc 'A-HJ-NP-Za-km-z2-9' </dev/urandom | head -c 12 || true)
    hash=$(printf '%s\n' "$password" | "$build/bin/MVProd_QRT" --hash-password)
    (
      umask 077
      printf '[CONFIG]\nREP ECHANGE=%s\nMOT DE PASSE=%s\n[SERVEUR]\nPORT=%s\nADRESSE=%s\n' \
        "$web/echange/" "$hash" "$webport" "$webaddress" >"$ini"
      printf '[OPTIONS]\nRECEPTION=OUI\nSAISIE TRANSFERT=OUI\n' >>"$ini"
    )
    echo "Application d'atelier MVProd_QRT, postes P01 à P10 :"
    echo "  mot de passe des postes : $password"
    echo "  (affiché une seule fois, conservé haché dans $ini : notez-le)"
  else
    sed -i -e "s|^PORT=.*|PORT=$webport|" -e "s|^ADRESSE=.*|ADRESSE=$webaddress|" "$ini"
  fi
fi
# The demo: its settings, project, database and tables, and for the web its
# side of the database (CONNEXION and MVDATABASENAME of the settings);
# otherwise the commercial-management stand-in alone, its link on for the
# desktop client (an open sales order to bring in with "Actualiser").
if [ "$mode" = "web" ]; then
  "$build/bin/TavRereviruAdmin" demo "$demo" --project "$root/projects/MVProd" --port "$port" \
    --address "$address" "${dbargs[@]}" </dev/null
  echo "Base de données : serveur MariaDB sur 127.0.0.1:$dbport (données dans $data), partagé par TavRereviru et MVProd_QRT"
else
  "$build/bin/TavRereviruAdmin" demo "$demo" --project "$root/projects/MVProd" --port "$port" --address "$address" \
    --commercial-schema "$root/src/MVProd_QRT/schema"
  echo "Base de données : serveur MariaDB privé de TavRereviru (données dans $data)"
fi
echo "Dossier de démonstration : $demo (journal : $demo/logs)"
echo "Connexion : hôte ${address:-localhost}, port $port, projet MVProd (Ctrl+C pour arrêter)"
echo "Ajouter un utilisateur : $build/bin/TavRereviruAdmin adduser /I:$demo/TavRereviru.ini MVProd <login> [--admin]"
if [ "$mode" = "" ]; then
  exec "$build/bin/TavRereviru" "/I:$demo/TavRereviru.ini"
fi

# A demo account with a generated password kept in Dir/password (its owner
# only), made once: demo_account DIR LOGIN NAME LABEL.
demo_account() {
  mkdir -p "$1"
  chmod 700 "$1"
  if [ ! -f "$1/password" ]; then
    password=$(LC_ALL=C tr -dc 'A-HJ-NP-Za-km-z2-9' </dev/urandom | head -c 16 || true)
    (umask 077; printf '%s\n' "$password" >"$1/password")
    printf '%s\n' "$password" | "$build/bin/TavRereviruAdmin" adduser "/I:$demo/TavRereviru.ini" MVProd "$2" \
      --admin --nom "$3" --password-stdin >/dev/null
    echo "$4 : $2 (mot de passe dans $1/password)"
  fi
}

# Waits (up to a minute) until the host started in the background listens.
wait_host() {
  for _ in $(seq 1 600); do
    (exec 3<>"/dev/tcp/${address:-127.0.0.1}/$port") 2>/dev/null && return 0
    kill -0 "$host" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The host in the background, then the program given, then the host
# stopped; the program's exit code. With gescom=1 the window of the
# commercial-management stand-in (TavGescom) opens beside the program once
# the host serves its database, and closes with it.
gescom="" gescompid=""
run_on_host() {
  "$build/bin/TavRereviru" "/I:$demo/TavRereviru.ini" &
  host=$!
  trap '[ -n "$gescompid" ] && kill -TERM "$gescompid" 2>/dev/null; kill -INT "$host" 2>/dev/null || true; wait "$host" 2>/dev/null || true; exit 0' INT TERM
  wait_host || true
  if [ "$gescom" = 1 ]; then
    "$build/bin/TavGescom" "/I:$demo/TavRereviru.ini" &
    gescompid=$!
  fi
  rc=0
  "$@" || rc=$?
  [ -n "$gescompid" ] && kill -TERM "$gescompid" 2>/dev/null || true
  kill -INT "$host" 2>/dev/null || true
  wait "$host" 2>/dev/null || true
  exit "$rc"
}

if [ "$mode" = "client" ]; then
  # The desktop client, logged in as the demo user, on the host.
  client="$demo/client"
  # An administrator of the project, as its collaborator is of the demo
  # company: the users screen may set passwords.
  demo_account "$client" demo "Utilisateur de démonstration" "Utilisateur du client"
  # The installation's key, which seals the mail and SMS passwords kept in
  # the company's parameters: drawn once, its owner's only, like the ini.
  if [ ! -s "$client/installation.key" ]; then
    (umask 077 && od -An -tx1 -N32 /dev/urandom | tr -d ' \n' >"$client/installation.key")
  fi
  # The client's log beside the host's: demo/logs/MVProd.log.
  (umask 077 && printf '[TavClient]\nHost=%s\nPort=%s\nCompression=0\n[Logger]\nEnabled=1\nLevel=Information\nFileName=%s\nMaxFileSize=5\nMaxFileCount=5\n[SMS]\nKey=%s\n' \
    "${address:-127.0.0.1}" "$port" "$demo/logs/MVProd.log" "$(cat "$client/installation.key")" >"$client/TavClient.ini")
  chmod 600 "$client/TavClient.ini"
  # The stock states that count as stock and that consumptions take are
  # the project's (the demo's: available stock), whatever starts the client.
  # The link to the commercial-management stand-in is on, and its users'
  # window opens beside the client: articles, customer orders and the
  # receipt of supplier orders are entered there.
  gescom=1
  run_on_host "$build/bin/MVProd" "/I:$client/TavClient.ini" /Project:MVProd /User:demo "/PasswordFile:$client/password" \
    /TAVVESK:X /MVDATABASENAME:mvgescom
fi

if [ "$mode" = "studio" ]; then
  # The studio, logged in as an administrator of the demo, on the host.
  studio="$demo/studio"
  demo_account "$studio" studio "Administrateur du studio" "Administrateur du studio"
  # The studio keeps its settings of the project (DataEngine, ManualUses) in
  # the same file: only the host's lines follow the run.
  if [ -f "$studio/TavClient.ini" ]; then
    sed -i -e "s|^Host=.*|Host=${address:-127.0.0.1}|" -e "s|^Port=.*|Port=$port|" "$studio/TavClient.ini"
  else
    printf '[TavClient]\nHost=%s\nPort=%s\nCompression=0\n' "${address:-127.0.0.1}" "$port" >"$studio/TavClient.ini"
  fi
  # The builder's settings (F9): the generated program is written and
  # compiled in <demo>/studio/programs against this tree's run time.
  if ! grep -q '^\[TavCompiler\]' "$studio/TavClient.ini"; then
    printf '[TavCompiler]\nOutputPath=%s\nLibraryPath=%s\nBuildCommand={cmake} --build {build} --target {target} -j %s\n' \
      "$studio/programs" "$root/src/TavVcl;$root/src/platform;$root/src;$build/lib" "$(nproc)" >>"$studio/TavClient.ini"
  fi
  run_on_host "$build/bin/TavStudio" "/I:$studio/TavClient.ini" /Project:MVProd /User:studio "/PasswordFile:$studio/password"
fi

# The web application, on the project's database.
# The file holds the database's connection string: its owner only.
chmod 600 "$ini"
# A desktop client started meanwhile reaches the host with this file.
printf '[TavClient]\nHost=%s\nPort=%s\nCompression=0\n' "${address:-127.0.0.1}" "$port" >"$web/TavClient.ini"
echo "Application d'atelier : http://${webaddress/0.0.0.0/localhost}:$webport/ (réglages : $ini)"
echo "  badge à saisir : 1001 (Paul Martin) ; OF à pointer : OF1001.10 (opérations 10 à 40), OF1002.10"
"$build/bin/TavRereviru" "/I:$demo/TavRereviru.ini" &
host=$!
# The web application once the host's server serves the database.
wait_host || exit 1
"$build/bin/MVProd_QRT" --ini "$ini" &
qrt=$!
# Either one ending stops the other and the database server.
wait -n "$host" "$qrt" || true
