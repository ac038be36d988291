#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Hourbook and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DHB_TEST_SEAMS=OFF >/dev/null
cmake --build build/release --target Hourbook
exec build/release/bin/Hourbook "$@"
