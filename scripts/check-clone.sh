#!/usr/bin/env bash
# Checks that a clone of the repository alone builds its default data: clones the committed HEAD
# into an empty folder with nothing beside it, sets it up, configures it without the windows and
# builds only the default data and the tests that read them (at -O2 as the plain build, without
# its debug information, which the check does not need), which then check the met-data base
# (2,242 stations, each in its country), its selections, the four weather data files and the world
# outlines. VELDRIX_WERROR=ON in the environment makes any compiler warning fail the build.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
clone="$work/veldrix"
git clone --quiet --no-hardlinks "$here" "$clone"
"$clone/scripts/setup.sh"
cmake -S "$clone" -B "$clone/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
  -DVELDRIX_WITH_QT=OFF -DVELDRIX_BENCH=OFF -DVELDRIX_WERROR="${VELDRIX_WERROR:-OFF}" >/dev/null
tests=(metdata_builtbase_test engine_defaultweatherfiles_test map_worldmap_test)
cmake --build "$clone/build" -j "$(nproc)" --target metdata_base weather_data map_data "${tests[@]}"
for f in metdata.bmt sel/world.sel dat/heathrow.dat dat/melbourne.dat dat/cayenne.dat dat/insalah.dat \
  map/coast50.mcd map/borders50.mcd; do
  [[ -s "$clone/data/$f" ]] || { echo "check-clone: data/$f was not built" >&2; exit 1; }
done
cd "$clone/build"
ctest --output-on-failure -R '^(BuiltBase|DefaultWeatherFiles|WorldMap)\.'
echo "check-clone: a clone alone built its default data"
