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
# After ctest's summary, each lists the tests that were skipped, with the
# reason each gave; the command's status is ctest's.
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
# build folder already compiled the same way. It lives in the checkout, in
# .ccache/ beside the build folders (not in the user's home), at most 1 GB,
# unless CCACHE_DIR names another; paths under the checkout's parent count as
# relative ones, so clones beside this one that share a CCACHE_DIR find the
# same objects.
launcher=()
if command -v ccache >/dev/null; then
  if [ -z "${CCACHE_DIR:-}" ]; then
    export CCACHE_DIR="$PWD/.ccache" CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-1G}"
  fi
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# Lists, after the suite, each test a test program skipped and why (its
# GTEST_SKIP message), as ctest's log of the run holds them: ctest itself
# counts a program whose other tests passed as passed. The tests that need
# root (or another user) are among them when the suite runs without it.
listar_pulados() {
  local log="$1/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || return 0
  awk '
    / Test: test_/ { programa = $NF }
    /: Skipped$/ { lendo = 1; motivo = ""; next }
    lendo && /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ {
      lista[++n] = "  " programa " " $4 ": " (motivo == "" ? "(no reason given)" : motivo)
      lendo = 0
      next
    }
    # The scoped traces gtest adds after the reason are not part of it.
    lendo && /^Google Test trace:$/ { lendo = 2; next }
    lendo == 1 && NF { motivo = motivo (motivo == "" ? "" : " ") $0 }
    END {
      if (n == 0) { print "No test was skipped."; exit }
      print ""
      print n " test" (n == 1 ? " was" : "s were") " skipped (see the README for the tests that need root):"
      for (i = 1; i <= n; ++i) print lista[i]
    }' "$log"
}

# Runs the suite of a build folder: its skipped tests listed after it, and
# ctest's own status the command's.
testar() {
  local pasta="$1"
  local estado=0
  # The log of this run only: an earlier run's is no list of this one.
  rm -f "$pasta/Testing/Temporary/LastTest.log"
  local saida="$pasta/Testing/saida-ctest.txt"
  mkdir -p "$pasta/Testing"
  set +e
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$pasta" --output-on-failure -j"$(nproc)" | tee "$saida"
  estado=${PIPESTATUS[0]}
  set -e
  listar_pulados "$pasta" || true
  # ctest's own closing lines end the output again, below the list, so
  # whoever reads the last lines reads the run's count.
  grep -E '^[0-9]+% tests passed|^Total Test time' "$saida" || true
  return "$estado"
}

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
  testar build-sanitize
  exit
fi

cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "${launcher[@]}" >/dev/null
cmake --build build-tests -j"$(nproc)"
testar build-tests
