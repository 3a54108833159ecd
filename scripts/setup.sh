#!/usr/bin/env bash
# Installs the Debian packages the suite needs. Idempotent and quiet: when
# everything is present it only checks and returns. With --tests it also
# installs what only the tests use (the browser of the web tests, openssl
# for their certificates, the office suite and PDF tools that read back the
# workbooks, documents and printed pages we write, a virtual X server and
# xdotool for the drags scripted on a real display, and the DejaVu faces
# that the report engine's golden pages are measured with).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev
  zlib1g-dev libdeflate-dev
  libmariadb-dev libmariadbd-dev mariadb-server mariadb-client
  unixodbc-dev odbc-mariadb tdsodbc
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libqscintilla2-qt6-dev qt6-translations-l10n
  libcpp-httplib-dev libcurl4-openssl-dev
  libxlsxwriter-dev libzip-dev libpugixml-dev libpoppler-qt6-dev libfreexl-dev
  libsodium-dev libzint-dev libqpdf-dev
  clang
)
if [ "${1:-}" = "--tests" ]; then
  PACKAGES+=(chromium chromium-driver openssl libreoffice-calc-nogui libreoffice-writer-nogui poppler-utils
            xvfb xdotool fonts-dejavu-core)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# The package server must not start on install: the tests start their own.
if [ ! -e /usr/sbin/policy-rc.d ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null
  $SUDO chmod +x /usr/sbin/policy-rc.d
  trap '$SUDO rm -f /usr/sbin/policy-rc.d' EXIT
fi
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/tmp/tav-setup-apt.log 2>&1 || {
  tail -n 30 /tmp/tav-setup-apt.log
  exit 1
}
