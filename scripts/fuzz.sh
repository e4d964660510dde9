#!/usr/bin/env bash
# Builds the fuzzers (fuzz/, clang with libFuzzer, ASan and UBSan) into build-fuzz/ and runs each
# for a while from its seed corpus:
#   fuzz.sh [--time SECONDS | --budget SECONDS] [--jobs N] [--build-only] [NAME ...]
#   --time S      seconds per fuzzer (default 300)
#   --budget S    seconds of wall time for all of them together: each gets an equal share of
#                 the rounds that --jobs makes, never less than 60 s
#   --jobs N      run N fuzzers at once, each a single process (default 1)
#   --build-only  build, run nothing
#   NAME          run only these fuzzers (ini, species, ...); default all
# A crash or a broken property makes the exit non-zero; the input that did it is kept in
# build-fuzz/crashes/<name>/ and can be replayed with build-fuzz/fuzz_<name> <file>, and the end
# of that fuzzer's log is printed. The repository's seed corpus (fuzz/corpus/) is never changed:
# new inputs go to build-fuzz/corpus/. VELDRIX_WERROR=ON in the environment makes any compiler
# warning fail the build.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds=300
budget=
jobs=1
build_only=0
names=()
while (($#)); do
  case "$1" in
    --time) seconds="$2"; shift 2 ;;
    --budget) budget="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --build-only) build_only=1; shift ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) names+=("$1"); shift ;;
  esac
done
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz.sh: --time needs a whole number of seconds above 0" >&2; exit 2; }
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz.sh: --jobs needs a whole number above 0" >&2; exit 2; }
[[ -z "$budget" || "$budget" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz.sh: --budget needs a whole number of seconds above 0" >&2; exit 2; }

command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is missing (Debian: clang libclang-rt-14-dev; scripts/setup.sh installs them)" >&2; exit 1; }
dir="$here/build-fuzz"
CC=clang CXX=clang++ cmake -S "$here/fuzz" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELDRIX_DEBUG_INFO="${VELDRIX_DEBUG_INFO:-full}" -DVELDRIX_WERROR="${VELDRIX_WERROR:-OFF}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
((build_only)) && exit 0

if ((${#names[@]} == 0)); then
  for source in "$here"/fuzz/*.cpp; do names+=("$(basename "$source" .cpp)"); done
fi
for name in "${names[@]}"; do
  [[ -x "$dir/fuzz_$name" ]] || { echo "fuzz.sh: no fuzzer named $name" >&2; exit 2; }
done
# A budget is spread over the rounds of --jobs fuzzers at once.
if [[ -n "$budget" ]]; then
  rounds=$(((${#names[@]} + jobs - 1) / jobs))
  seconds=$((budget / rounds))
  ((seconds >= 60)) || seconds=60
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
symbolizer="$(command -v llvm-symbolizer || true)"
[[ -n "$symbolizer" ]] && export ASAN_SYMBOLIZER_PATH="$symbolizer"

# The fuzzers' private folders go here; one that crashed cannot remove its own.
scratch="$(mktemp -d "${TMPDIR:-/tmp}/veldrix-fuzz-run-XXXXXX")"
[[ -d /dev/shm && -w /dev/shm ]] && { rmdir "$scratch"; scratch="$(mktemp -d /dev/shm/veldrix-fuzz-run-XXXXXX)"; }
export VELDRIX_FUZZ_TMPDIR="$scratch"

# One fuzzer, in the background when several run at once; its exit code is its outcome.
run_one() {
  local name="$1"
  local work="$dir/corpus/$name" crashes="$dir/crashes/$name"
  mkdir -p "$work" "$crashes"
  local options=()
  [[ -f "$here/fuzz/$name.dict" ]] && options+=("-dict=$here/fuzz/$name.dict")
  # New inputs go to the work corpus; the seeds are read only.
  "$dir/fuzz_$name" "$work" "$here/fuzz/corpus/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$crashes/" "${options[@]}" >"$dir/$name.log" 2>&1
}

# The outcome of one finished fuzzer: its counts, or the end of its log.
report() {
  local name="$1" status="$2"
  if ((status == 0)); then
    echo "fuzz.sh: $name passed: $(grep -E '^stat::number_of_executed_units|^Done' "$dir/$name.log" | tr '\n' ' ')"
  else
    echo "fuzz.sh: $name FAILED (exit $status); the end of $dir/$name.log:" >&2
    tail -n 60 "$dir/$name.log" >&2
    failed+=("$name")
  fi
}

failed=()
declare -A running=()  # pid -> fuzzer name
stop_all() {
  local pid
  for pid in "${!running[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap stop_all EXIT
trap 'exit 130' INT TERM

# Waits for one running fuzzer to end and reports it.
reap() {
  local pid status=0
  wait -n -p pid "${!running[@]}" || status=$?
  local name="${running[$pid]}"
  unset "running[$pid]"
  report "$name" "$status"
}

echo "fuzz.sh: ${#names[@]} fuzzers for ${seconds} s each, $jobs at a time"
for name in "${names[@]}"; do
  while ((${#running[@]} >= jobs)); do reap; done
  echo "fuzz.sh: $name started"
  run_one "$name" &
  running[$!]="$name"
done
while ((${#running[@]})); do reap; done

echo "fuzzers: $((${#names[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
if ((${#failed[@]})); then
  echo "fuzz.sh: a fuzzer found a fault: ${failed[*]} (inputs in $dir/crashes/)" >&2
  exit 1
fi
