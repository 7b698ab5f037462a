#!/usr/bin/env bash
# Builds Plexor and runs every test (form tests run headless).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
# The development build (warnings are errors, benchmarks built), then the
# optimised build a user or packager makes, so that neither can break unseen;
# then the core and its tests again under the address and undefined-behaviour
# sanitizers, which stop at the first error they find.
for preset in dev release asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" --output-on-failure -j 2
done
