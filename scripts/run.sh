#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. The user's data
# live in the per-user data folder (~/.local/share/KVO), which the build never
# touches; the first start makes it from the template the build ships.
# The program's windows need a graphical desktop (DISPLAY or WAYLAND_DISPLAY).
# A compiler warning is reported and the build goes on, also in a build folder
# the tests (which treat it as an error) configured before.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF >/dev/null
cmake --build build -j"$(nproc)" --target KVO
exec build/bin/KVO "$@"
