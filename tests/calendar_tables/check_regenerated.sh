#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Each committed table is exactly what its generator writes from its engine.
# Usage: check_regenerated.sh GENERATOR COMMITTED_FILE [GENERATOR COMMITTED_FILE]...
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
while [ $# -ge 2 ]; do
  generator=$1
  committed=$2
  shift 2
  "$generator" "$scratch/table.cpp"
  if ! diff -u "$committed" "$scratch/table.cpp" | head -40; then
    echo "$committed differs from what $(basename "$generator") writes: run scripts/regenerate-tables" >&2
    failed=1
  fi
done
[ $# -eq 0 ] || { echo "usage: check_regenerated.sh GENERATOR COMMITTED_FILE..." >&2; exit 2; }
exit "$failed"
