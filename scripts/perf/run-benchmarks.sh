#!/bin/sh
# Runs the frame, battlefield and computer benchmarks pinned to one core, five
# repetitions each, and keeps the aggregates (mean, median, stddev, cv) as
# JSON and as the console table.
#   scripts/perf/run-benchmarks.sh [BUILD_DIR] [OUT_DIR]
set -eu
build=${1:-build/release}
out=${2:-perf-results}
core=${CORE:-1}
mkdir -p "$out"
filter=${FILTER:-'BM_(MenuFrame|BattleFrame|StoreFrame|PresentFrame|DrawBattlefield1024|Sky1024|LandscapeTiles1024|WeatherAndClouds1024|Projectiles1024|RoundFrameUpdate|FillAndPresent1024|BuildBattlefield|ComputerSearchFrame|ComputerWholeSearch|DecodeSmallSpr|DecodeGeneratedSpriteFile|MixOneFrame|OpenFonts|LoadSpriteSets|LoadSoundBank|LoadLandscapeCatalogue)'}
taskset -c "$core" "$build/bench/torvane_bench" \
  --benchmark_filter="$filter" \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out/bench.json" --benchmark_out_format=json | tee "$out/bench.txt"
