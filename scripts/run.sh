#!/usr/bin/env bash
# Set-up, build, then the main job: the newest program of the suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build="${FC_BUILD_DIR:-build}"
exec "$build/tests/screendemo" "$@"
