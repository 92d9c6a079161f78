#!/usr/bin/env bash
# Sets up, builds and starts the program.  The working directory is the
# folder this command is run from: ip.txt, db.ini and the embedded database
# dunov.db live there.
set -euo pipefail
here=$(pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target jxc
cd "$here"
exec "$root/build/app/jxc" "$@"
