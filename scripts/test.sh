#!/usr/bin/env bash
# Builds Plexor and runs every test (form tests run headless).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
export QT_QPA_PLATFORM=offscreen
ctest --preset dev --output-on-failure -j 2
