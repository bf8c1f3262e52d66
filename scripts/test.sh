#!/usr/bin/env bash
# Set-up, build, then every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build="${FC_BUILD_DIR:-build}"
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure --timeout 300
