#!/usr/bin/env bash
# Builds Plexor and starts the configurator.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target plexor
exec ./build/dev/bin/plexor "$@"
