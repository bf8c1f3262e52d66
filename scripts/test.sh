#!/usr/bin/env bash
# Set-up, build, then every test through CTest. FC_JOBS limits the parallel
# build and test jobs (default all processors).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build="${FC_BUILD_DIR:-build}"
ctest --test-dir "$build" -j "${FC_JOBS:-$(nproc)}" --output-on-failure --timeout 300
