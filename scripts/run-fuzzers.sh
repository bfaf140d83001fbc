#!/usr/bin/env bash
# Runs every built fuzz target for a few seconds each, several at a time
# (one per core, or FUZZ_JOBS).
#   scripts/run-fuzzers.sh BUILD_DIR [SECONDS] [NAME...]
# Seeds come from fuzz/corpus/<name>/ and the globs of fuzz/<name>.seeds
# (see fuzz/CMakeLists.txt), copied into a scratch corpus under BUILD_DIR.
# Fails when a target finds a crash, a leak or a sanitizer report; the input
# that did it is kept under BUILD_DIR/fuzz-artifacts/<name>/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
[ -d "$build" ] || { echo "fuzz: $build is not a folder"; exit 1; }
build=$(cd "$build" && pwd)
seconds=${2:-5}
shift $(( $# >= 2 ? 2 : $# ))
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in fuzz/*.cpp; do names+=("$(basename "$f" .cpp)"); done
fi
jobs=${FUZZ_JOBS:-$(nproc)}
[ "$jobs" -ge 1 ] 2>/dev/null || jobs=1

# One target: its corpus made afresh, then the run; the result is left in
# BUILD_DIR/fuzz-<name>.result (ok or failed) for the summary.
run_one() {
  local name=$1
  local exe="$build/fuzzers/fuzz_$name"
  local corpus="$build/fuzz-corpus/$name"
  local artifacts="$build/fuzz-artifacts/$name"
  local result="$build/fuzz-$name.result"
  local scratch="$build/fuzz-tmp/$name"
  if [ ! -x "$exe" ]; then
    echo "fuzz: $exe is not built"
    echo failed > "$result"
    return
  fi
  rm -rf "$corpus" "$scratch"; mkdir -p "$corpus" "$artifacts" "$scratch"
  if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$corpus/"; fi
  if [ -f "fuzz/$name.seeds" ]; then
    local n=0 glob f
    while IFS= read -r glob; do
      glob=${glob%%#*}; glob=$(echo "$glob" | xargs)
      [ -n "$glob" ] || continue
      for f in $glob; do
        [ -f "$f" ] || continue
        n=$((n + 1)); cp "$f" "$corpus/seed-$n-$(basename "$f")"
      done
    done < "fuzz/$name.seeds"
  fi
  echo "fuzz: $name for ${seconds}s ($(ls "$corpus" | wc -l) seeds)"
  if TMPDIR="$scratch" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$artifacts/" -print_final_stats=0 "$corpus" > "$build/fuzz-$name.log" 2>&1; then
    echo ok > "$result"
  else
    echo failed > "$result"
  fi
  rm -rf "$scratch"
}

running=0
for name in "${names[@]}"; do
  rm -f "$build/fuzz-$name.result"
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_one "$name" &
  running=$((running + 1))
done
wait || true

failed=()
for name in "${names[@]}"; do
  if [ "$(cat "$build/fuzz-$name.result" 2>/dev/null)" != ok ]; then
    failed+=("$name")
    if [ -f "$build/fuzz-$name.log" ]; then
      echo "fuzz: $name FAILED (log: $build/fuzz-$name.log)"
      tail -n 40 "$build/fuzz-$name.log"
    fi
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: all ${#names[@]} targets ran clean ($jobs at a time)"
