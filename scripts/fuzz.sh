#!/usr/bin/env bash
# Builds the libFuzzer targets with the "fuzz" preset and runs each for a bounded time,
# as many at once as there are cores. FUZZ_SECONDS sets the time per target (default 20).
# Fails when a fuzzer finds a crash.
# New inputs go to build/fuzz/corpus/<name>; the committed seeds in fuzz/corpus/<name> stay
# untouched. A crashing input lands in build/fuzz/artifacts/.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${FUZZ_SECONDS:-20}"
build="$root/build/fuzz"

cd "$root"
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc)"

mkdir -p "$build/artifacts" "$build/logs"
rm -f "$build"/logs/*.status
run_target() {  # TARGET: runs one fuzzer for its time; its output and exit status in its log folder
    local target="$1" name status=0
    name="$(basename "$target" _fuzz)"
    local work="$build/corpus/$name" seeds=()
    mkdir -p "$work"
    [ -d "$root/fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
    "$target" -max_total_time="$seconds" -artifact_prefix="$build/artifacts/" \
        -print_final_stats=1 "$work" "${seeds[@]}" >"$build/logs/$name.log" 2>&1 || status=$?
    echo "$status" >"$build/logs/$name.status"
}

# Each fuzzer runs for a fixed time, so running them side by side shortens the
# stage without shortening any fuzzer's run.
targets=()
for target in "$build"/bin/*_fuzz; do if [ -x "$target" ]; then targets+=("$target"); fi; done
found="${#targets[@]}"
at_once="$(nproc)"
for target in "${targets[@]}"; do
    # A free core: wait for a fuzzer to end (its status is in its file).
    if [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; then wait -n; fi
    run_target "$target" &
done
wait
status=0
for target in "${targets[@]}"; do
    name="$(basename "$target" _fuzz)"
    echo "== $(basename "$target"): ${seconds}s"
    cat "$build/logs/$name.log"
    if [ "$(cat "$build/logs/$name.status" 2>/dev/null)" != 0 ]; then
        echo "FAILED: $(basename "$target") (see $build/artifacts/)" >&2
        status=1
    fi
done

if [ "$found" -eq 0 ]; then
    echo "no fuzz targets found in $build/bin" >&2
    exit 1
fi
exit "$status"
