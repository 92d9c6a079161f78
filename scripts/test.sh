#!/usr/bin/env bash
# Sets up, builds and runs every test: each database test once on SQLite and
# once on a throw-away PostgreSQL server on loopback.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Built as ./scripts/run.sh builds, into the same folder.
. scripts/configure.sh
jxc_configure "$PWD" build
cmake --build build
trap 'bash scripts/pgtest.sh stop build/pgtest >/dev/null 2>&1 || true' EXIT
cd build
ctest --output-on-failure --no-tests=error -j "$(nproc)" "$@"
