#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Each committed table is exactly what the generator writes from its engine.
# Usage: check_regenerated.sh GENERATOR TABLE COMMITTED_FILE [TABLE COMMITTED_FILE]...
set -euo pipefail
[ $# -ge 3 ] && [ $(($# % 2)) -eq 1 ] || {
  echo "usage: check_regenerated.sh GENERATOR TABLE COMMITTED_FILE..." >&2
  exit 2
}
generator=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
while [ $# -ge 2 ]; do
  table=$1
  committed=$2
  shift 2
  "$generator" "$table" "$scratch/table.cpp"
  if ! diff -u "$committed" "$scratch/table.cpp" | head -40; then
    echo "$committed differs from what $(basename "$generator") $table writes: run scripts/regenerate-tables" >&2
    failed=1
  fi
done
exit "$failed"
