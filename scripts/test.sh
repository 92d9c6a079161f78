#!/usr/bin/env bash
# Sets up, builds and runs every test: each database test once on SQLite and
# once on a throw-away PostgreSQL server on loopback.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Warnings are errors here, so the build stays free of them.  Optimised as
# the program is, without debugging information: that alone takes a third of
# a clean build.  The compiler cache (ccache) also serves a clone in another
# folder.
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DJXC_WERROR=ON >/dev/null
cmake --build build
trap 'bash scripts/pgtest.sh stop build/pgtest >/dev/null 2>&1 || true' EXIT
cd build
ctest --output-on-failure --no-tests=error -j "$(nproc)" "$@"
