#!/usr/bin/env bash
# Sets up, builds and starts the program.  The working directory is the
# folder this command is run from: ip.txt, db.ini and the embedded database
# dunov.db live there.
set -euo pipefail
here=$(pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
# Built as ./scripts/test.sh builds, into the same folder.
. "$root/scripts/configure.sh"
jxc_configure "$root" "$root/build"
cmake --build "$root/build" --target jxc
cd "$here"
exec "$root/build/app/jxc" "$@"
