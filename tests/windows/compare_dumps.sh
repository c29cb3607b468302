#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Compares what the Linux and the Windows builds of Selenday answer for every
# day of a range of years: compare_dumps.sh LINUX_DUMPER WINE_RUN
# WINDOWS_DUMPER FIRST_YEAR LAST_YEAR [YEAR_STEP]. With a step, every
# YEAR_STEP-th year of the range is compared in full. The two run side by side.
set -euo pipefail
linux_dumper=$1 wine_run=$2 windows_dumper=$3 first=$4 last=$5 step=${6:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$linux_dumper" "$first" "$last" "$work/linux" "$step" &
linux=$!
"$wine_run" "$windows_dumper" "$first" "$last" "$work/windows" "$step"
wait "$linux"

if ! cmp -s "$work/linux" "$work/windows"; then
  echo "the builds differ from year $first to $last (step $step):"
  diff "$work/linux" "$work/windows" | head -20
  exit 1
fi
echo "identical: $(wc -l < "$work/linux") days from year $first to $last, step $step"
