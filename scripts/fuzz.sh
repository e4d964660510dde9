#!/usr/bin/env bash
# Builds the fuzzers (fuzz/, clang with libFuzzer, ASan and UBSan) into build-fuzz/ and runs each
# for a while from its seed corpus: fuzz.sh [--time SECONDS] [--build-only] [NAME ...]
#   --time S      seconds per fuzzer (default 300; continuous integration uses a short time)
#   --build-only  build, run nothing
#   NAME          run only these fuzzers (ini, species, ...); default all
# A crash or a broken property stops with a non-zero exit; the input that did it is kept in
# build-fuzz/crashes/<name>/ and can be replayed with build-fuzz/fuzz_<name> <file>. The
# repository's seed corpus (fuzz/corpus/) is never changed: new inputs go to build-fuzz/corpus/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds=300
build_only=0
names=()
while (($#)); do
  case "$1" in
    --time) seconds="$2"; shift 2 ;;
    --build-only) build_only=1; shift ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) names+=("$1"); shift ;;
  esac
done

command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is missing (Debian: clang libclang-rt-14-dev; scripts/setup.sh installs them)" >&2; exit 1; }
dir="$here/build-fuzz"
CC=clang CXX=clang++ cmake -S "$here/fuzz" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)"
((build_only)) && exit 0

if ((${#names[@]} == 0)); then
  for source in "$here"/fuzz/*.cpp; do names+=("$(basename "$source" .cpp)"); done
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
symbolizer="$(command -v llvm-symbolizer || true)"
[[ -n "$symbolizer" ]] && export ASAN_SYMBOLIZER_PATH="$symbolizer"

# The fuzzers' private folders go here; one that crashed cannot remove its own.
scratch="$(mktemp -d "${TMPDIR:-/tmp}/veldrix-fuzz-run-XXXXXX")"
[[ -d /dev/shm && -w /dev/shm ]] && { rmdir "$scratch"; scratch="$(mktemp -d /dev/shm/veldrix-fuzz-run-XXXXXX)"; }
trap 'rm -rf "$scratch"' EXIT
export VELDRIX_FUZZ_TMPDIR="$scratch"

failed=()
for name in "${names[@]}"; do
  program="$dir/fuzz_$name"
  [[ -x "$program" ]] || { echo "fuzz.sh: no fuzzer named $name" >&2; exit 2; }
  seeds="$here/fuzz/corpus/$name"
  work="$dir/corpus/$name"
  crashes="$dir/crashes/$name"
  mkdir -p "$work" "$crashes"
  options=()
  [[ -f "$here/fuzz/$name.dict" ]] && options+=("-dict=$here/fuzz/$name.dict")
  echo "fuzz.sh: $name for ${seconds} s"
  # New inputs go to the work corpus; the seeds are read only.
  if ! "$program" "$work" "$seeds" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$crashes/" "${options[@]}" \
      >"$dir/$name.log" 2>&1; then
    tail -n 60 "$dir/$name.log" >&2
    failed+=("$name")
  else
    grep -E '^stat::number_of_executed_units|^Done' "$dir/$name.log" | tr '\n' ' '; echo
  fi
done

echo "fuzzers: $((${#names[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
if ((${#failed[@]})); then
  echo "fuzz.sh: a fuzzer found a fault: ${failed[*]} (inputs in $dir/crashes/)" >&2
  exit 1
fi
