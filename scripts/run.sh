#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the database the
# build ships beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target KVO
exec build/bin/KVO "$@"
