#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#
#   bash scripts/test.sh              the build and suite CI runs, in
#                                     build-tests/
#   bash scripts/test.sh --sanitize   every test program built with
#                                     AddressSanitizer and UndefinedBehavior-
#                                     Sanitizer (with float-cast-overflow)
#                                     into build-sanitize/
#
# Both treat a compiler warning as an error: this is where the project checks
# itself, so a new warning fails here rather than in a user's build. That
# flag is part of every compile command, so these builds have folders of
# their own: the run command's build/ (warnings reported, not fatal) and this
# one never recompile each other's objects when used in turn.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# A compiler cache, where one is installed, spares recompiling what another
# build folder or checkout already compiled the same way: paths under the
# checkout's parent count as relative ones, so a clone beside this one finds
# the same objects.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

if [ "${1:-}" = "--sanitize" ]; then
  # Optimised lightly, with line tables only, so the reports name the source
  # lines and the build stays small. Any report stops the program, so a test
  # program that reports fails in ctest. "undefined" leaves out a double
  # converted to an integer that cannot hold it: float-cast-overflow adds it.
  sanitizers="address,undefined,float-cast-overflow"
  flags="-O1 -g1 -fno-omit-frame-pointer -fsanitize=$sanitizers -fno-sanitize-recover=all"
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Sanitize \
    -DCMAKE_C_FLAGS_SANITIZE="$flags" -DCMAKE_CXX_FLAGS_SANITIZE="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS_SANITIZE="-fsanitize=$sanitizers" \
    -DKVO_BUILD_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "${launcher[@]}" >/dev/null
  cmake --build build-sanitize -j"$(nproc)"
  export ASAN_OPTIONS="detect_leaks=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # Leaks inside the system's libraries, not ours; each entry says why.
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  QT_QPA_PLATFORM=offscreen ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)"
  exit 0
fi

cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "${launcher[@]}" >/dev/null
cmake --build build-tests -j"$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --test-dir build-tests --output-on-failure -j"$(nproc)"
