# Sourced by every script that builds (run.sh, test.sh, bench/run.sh): one
# configuration for all of them, so that each reuses what another built in
# the same folder.  Warnings are errors, so the build stays free of them.
# Optimised as the program is, without debugging information: that alone
# takes a third of a clean build.  The compiler cache (ccache) also serves a
# clone in another folder.
#   jxc_configure <source folder> <build folder>
jxc_configure() {
  export CCACHE_BASEDIR="$1"
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DJXC_WERROR=ON >/dev/null
}
