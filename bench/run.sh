#!/usr/bin/env bash
# Builds the benchmark and runs it on SQLite and on a throw-away PostgreSQL
# server started the way the tests start theirs: the bills' saves and
# queries (bill_bench), then the retail counter's scan (retail_bench).
#   bench/run.sh [lines] [pairs]   (default 1000000 stock-in lines, 400 pairs
#                                   of each routine and its floor)
# Then the stock check, rebuild and reports over stored lines:
#   JXC_STOCK_LINES (default 1000000) and JXC_STOCK_PAIRS (default 30).
# Then the requisition journal's window over a year of lines against the
# bare select of its rows (list_bench):
#   JXC_LIST_LINES (default 1000000) and JXC_LIST_PAIRS (default 10).
# Then the period statistics over three years of bills (report_bench):
#   JXC_REPORT_SCALE (default 1: a million sales lines) and JXC_REPORT_PAIRS (default 10).
# Then the payables and receivables summaries over a million stock-in and a
# million sales lines against the bare grouped sums (settle_bench):
#   JXC_SETTLE_LINES (default 1000000 a side) and JXC_SETTLE_PAIRS (default 40).
# Then backup, restore and merge over a million lines against a file copy,
# the bare load and bare inserts (maint_bench):
#   JXC_MAINT_LINES (default 1000000) and JXC_MAINT_PAIRS (default 1; at
#   least 10 for an operation whose first routine or floor call took under
#   a second).
# BUILD_DIR, when set, is the build folder used (default build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build="${BUILD_DIR:-$root/build}"
# Built as ./scripts/run.sh and ./scripts/test.sh build.
. "$root/scripts/configure.sh"
jxc_configure "$root" "$build"
cmake --build "$build" --target bill_bench retail_bench stock_bench list_bench report_bench settle_bench maint_bench
pgdir="$build/pgbench"
trap 'bash "$root/scripts/pgtest.sh" stop "$pgdir" >/dev/null 2>&1 || true' EXIT
bash "$root/scripts/pgtest.sh" start "$pgdir"
JXC_PG_CONN="$pgdir/conn.ini" "$build/bench/bill_bench" "${1:-1000000}" ${2:+"$2"}
JXC_PG_CONN="$pgdir/conn.ini" "$build/bench/retail_bench" ${2:+"$2"}
JXC_PG_CONN="$pgdir/conn.ini" "$build/bench/stock_bench" "${JXC_STOCK_LINES:-1000000}" "${JXC_STOCK_PAIRS:-30}"
JXC_PG_CONN="$pgdir/conn.ini" "$build/bench/list_bench" "${JXC_LIST_LINES:-1000000}" "${JXC_LIST_PAIRS:-10}"
JXC_PG_CONN="$pgdir/conn.ini" "$build/bench/report_bench" "${JXC_REPORT_SCALE:-1}" "${JXC_REPORT_PAIRS:-10}"
JXC_PG_CONN="$pgdir/conn.ini" "$build/bench/settle_bench" "${JXC_SETTLE_LINES:-1000000}" "${JXC_SETTLE_PAIRS:-40}"
JXC_PG_CONN="$pgdir/conn.ini" "$build/bench/maint_bench" "${JXC_MAINT_LINES:-1000000}" "${JXC_MAINT_PAIRS:-1}"
