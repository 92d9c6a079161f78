#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the program needs.
# Idempotent and non-interactive: nothing is downloaded when everything is present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  libsodium-dev libsqlite3-dev libpq-dev
  postgresql postgresql-client
  fonts-noto-cjk python3 python3-fonttools poppler-utils
  breeze-icon-theme libqt6svg6
  qt6-translations-l10n
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive

# Another program (an automatic update, a second set-up) may hold the package
# locks: wait for them, up to ten minutes, rather than fail at once.
LOCK_WAIT=600
APT_OPTS=(-q -o "DPkg::Lock::Timeout=$LOCK_WAIT")

# apt-get update takes the package lists' lock without waiting (the option
# above covers dpkg's locks only): try again while another program holds it.
update_lists() {
  local waited=0 out
  until out=$($SUDO env LC_ALL=C apt-get "${APT_OPTS[@]}" update 2>&1); do
    if ! grep -q "Could not get lock\|Unable to lock" <<<"$out" || [ "$waited" -ge "$LOCK_WAIT" ]; then
      printf '%s\n' "$out" >&2
      return 1
    fi
    if [ "$waited" -eq 0 ]; then
      echo "setup: waiting for another program to release the package lists" >&2
    fi
    sleep 5
    waited=$((waited + 5))
  done
  printf '%s\n' "$out"
}

update_lists
$SUDO apt-get "${APT_OPTS[@]}" install -y --no-install-recommends "${missing[@]}"
