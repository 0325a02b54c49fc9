#!/usr/bin/env bash
# Builds the libFuzzer programs with clang and the address and undefined-behaviour sanitizers into
# build/fuzz, and runs each reader's program for SECONDS (default 60), all at once, each on its own
# corpus (build/fuzz/corpus/<reader>, started from the reader's seeds and kept between runs).
# Inputs that show a fault are kept in build/fuzz/findings/<reader>/. Prints each reader's count
# of inputs tried and exits non-zero when any reader found something.
#   Tools/fuzz/run.sh [SECONDS] [READER...]     readers: json arguments scene asset gltf png svg store
set -euo pipefail
seconds=${1:-60}
shift || true
readers=("$@")
[ ${#readers[@]} -eq 0 ] && readers=(json arguments scene asset gltf png svg store)
# The tests' own mutation loop needs none of this; only these programs need clang's libFuzzer.
for p in clang libclang-rt-14-dev; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    echo "libFuzzer needs Debian's clang and libclang-rt-14-dev: apt-get install -y --no-install-recommends clang libclang-rt-14-dev" >&2
    exit 1
  fi
done
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/fuzz
generator=$(command -v ninja >/dev/null 2>&1 && echo "-G Ninja" || true)

cmake -S "$root" -B "$build" $generator -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPOTIONSHOP_TESTS=OFF -DPOTIONSHOP_FUZZ=ON >/dev/null
targets=()
for r in "${readers[@]}"; do targets+=("fuzz_$r"); done
cmake --build "$build" -j "${JOBS:-4}" --target "${targets[@]}"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
for r in "${readers[@]}"; do
  program=$build/Tools/fuzz/fuzz_$r
  mkdir -p "$build/corpus/$r" "$build/findings/$r"
  [ -n "$(ls -A "$build/corpus/$r")" ] || "$program" --write-seeds "$build/corpus/$r" >/dev/null
  # A hang is an input over 10 s; the limits keep a reader that allocates without bound a finding.
  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -malloc_limit_mb=2048 -max_len=262144 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$r/" "$build/corpus/$r" >"$build/$r.log" 2>&1 &
done
failed=0
for job in $(jobs -p); do wait "$job" || failed=1; done
for r in "${readers[@]}"; do
  runs=$(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$build/$r.log" | grep -o '[0-9]*$' || echo "?")
  found=$(find "$build/findings/$r" -type f | wc -l)
  echo "$r: $runs inputs, $found kept as findings (log: build/fuzz/$r.log)"
  [ "$found" -eq 0 ] || failed=1
done
exit $failed
