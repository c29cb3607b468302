#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The committed table is exactly what its generator writes from the engine.
# Usage: check_regenerated.sh GENERATOR COMMITTED_FILE
set -euo pipefail
generator=$1
committed=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$generator" "$scratch/table.cpp"
if ! diff -u "$committed" "$scratch/table.cpp" | head -40; then
  echo "$committed differs from what $(basename "$generator") writes: run scripts/regenerate-tables" >&2
  exit 1
fi
