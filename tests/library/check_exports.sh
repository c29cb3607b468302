#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The library's dynamic symbol table defines exactly the four conversions, its
# soname is libselenday.so.1, and neither it nor the programs given after it
# need libnova or ERFA, directly or through another library.
# Usage: check_exports.sh LIBRARY [PROGRAM...]
set -euo pipefail
library=$1
shift
exports=$(nm -D --defined-only "$library" | awk '{print $3}' | sort | tr '\n' ' ')
if [ "$exports" != "LunarToSolar LunarToSolarOfficial SolarToLunar SolarToLunarOfficial " ]; then
  echo "unexpected exports: $exports" >&2
  exit 1
fi
soname=$(objdump -p "$library" | awk '/SONAME/ {print $2}')
if [ "$soname" != "libselenday.so.1" ]; then
  echo "unexpected soname: $soname" >&2
  exit 1
fi
# The official calendar comes from its table: neither the library nor the
# programs need astronomy at run time.
for file in "$library" "$@"; do
  if ! loaded=$(ldd "$file"); then
    echo "ldd cannot read $file" >&2
    exit 1
  fi
  astronomy=$(echo "$loaded" | awk '{print $1}' | grep -E 'libnova|liberfa' || true)
  if [ -n "$astronomy" ]; then
    echo "$file needs $(echo "$astronomy" | paste -sd' ' -)" >&2
    exit 1
  fi
done
echo "exports: $exports; soname: $soname; without libnova and ERFA: $library $*"
