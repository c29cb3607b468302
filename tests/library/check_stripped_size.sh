#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Selenday stays small: the library stripped of its symbols' and debugging
# sections weighs at most LIMIT bytes.
set -euo pipefail
library=$1
limit=$2
copy=$(mktemp)
trap 'rm -f "$copy"' EXIT
strip -o "$copy" "$library"
size=$(stat -c %s "$copy")
echo "$(basename "$library") stripped: $size bytes, at most $limit"
if [ "$size" -gt "$limit" ]; then
  echo "the stripped library is $((size - limit)) bytes over its limit" >&2
  exit 1
fi
