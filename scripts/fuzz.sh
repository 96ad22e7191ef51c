#!/usr/bin/env bash
# Builds the libFuzzer targets with the "fuzz" preset and runs each for a bounded time.
# FUZZ_SECONDS sets the time per target (default 20). Fails when a fuzzer finds a crash.
# New inputs go to build/fuzz/corpus/<name>; the committed seeds in fuzz/corpus/<name> stay
# untouched. A crashing input lands in build/fuzz/artifacts/.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${FUZZ_SECONDS:-20}"
build="$root/build/fuzz"

cd "$root"
cmake --preset fuzz
cmake --build --preset fuzz -j 2

mkdir -p "$build/artifacts"
status=0
found=0
for target in "$build"/bin/*_fuzz; do
    [ -x "$target" ] || continue
    found=1
    name="$(basename "$target" _fuzz)"
    work="$build/corpus/$name"
    mkdir -p "$work"
    seeds=()
    [ -d "$root/fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
    echo "== $(basename "$target"): ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -artifact_prefix="$build/artifacts/" \
        -print_final_stats=1 "$work" "${seeds[@]}"; then
        echo "FAILED: $(basename "$target") (see $build/artifacts/)" >&2
        status=1
    fi
done

if [ "$found" -eq 0 ]; then
    echo "no fuzz targets found in $build/bin" >&2
    exit 1
fi
exit "$status"
