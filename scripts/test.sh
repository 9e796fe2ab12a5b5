#!/usr/bin/env bash
# Builds both architectures and runs every test (the x86_64 programs, under Wine).
#
#   scripts/test.sh                 everything: x86_64 and i686 builds, the native build with its
#                                   tests, corpus replays and short fuzzing, the layout check, then
#                                   every Wine test program
#   scripts/test.sh <ctest args>    a focused run, e.g. -R <regex>: builds x86_64 only and runs
#                                   ctest with these arguments under Wine; no i686 or native build,
#                                   no fuzzing, no layout check
source "$(dirname "$0")/lib.sh"
ensure_packages
if [ $# -eq 0 ]; then
  for arch in "${ARCHES[@]}"; do
    echo "== build $arch (then its imports: only system DLLs)"
    build_arch "$arch"
  done
  echo "== portable code, natively with sanitizers: unit tests, corpus replays, short fuzzing"
  build_arch native
  (cd "$BUILD_ROOT/native" && ctest -j "$(nproc)" --output-on-failure)
  echo "== the layout: the product's folders use no test tooling, code is shared by linking"
  scripts/check-layout.sh
else
  echo "== build x86_64 (then its imports: only system DLLs)"
  build_arch x86_64
fi
echo "== tests (x86_64, under Wine)"
start_wine_session "$BUILD_ROOT/x86_64"
cd "$BUILD_ROOT/x86_64"
ctest -j "$(nproc)" --output-on-failure "$@"
