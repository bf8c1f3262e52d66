#!/usr/bin/env bash
# Keys per second of the key listing program on the benchmark's index file:
#   bench/index/keydump_bench.sh BUILD_DIR DIRECTORY_WITH_BENCH.IX1
set -euo pipefail
build=$1
cd "$2"
rm -f BENCH.TXT
start=$(date +%s.%N)
"$build/utilities/keydump" BENCH.IX1 </dev/null >/dev/null
end=$(date +%s.%N)
keys=$(wc -l < BENCH.TXT)
echo "keydump: $keys keys in $(echo "$end - $start" | bc) s: $(echo "$keys / ($end - $start)" | bc) keys/s"
