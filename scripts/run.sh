#!/usr/bin/env bash
# Set-up, build, then the main job: the newest program of the suite, KEYDUMP.
# With arguments they go to KEYDUMP as they are; without, it lists the keys of
# the example index tests/fixtures/klant.ix1 in a scratch folder and shows them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build="$PWD/${FC_BUILD_DIR:-build}"
if [ $# -gt 0 ]; then
  exec "$build/utilities/keydump" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp tests/fixtures/klant.ix1 "$work/"
(cd "$work" && "$build/utilities/keydump" klant.ix1)
echo "KLANT.TXT:"
iconv -f CP437 -t UTF-8 "$work/KLANT.TXT" | tr -d "\r"
