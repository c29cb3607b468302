#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The library's dynamic symbol table defines exactly the four conversions, its
# soname is libselenday.so.1, and it needs neither libnova nor ERFA.
set -euo pipefail
library=$1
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
# The official calendar comes from its table: the library needs no astronomy.
astronomy=$(objdump -p "$library" | awk '/NEEDED/ {print $2}' | grep -E 'libnova|liberfa' || true)
if [ -n "$astronomy" ]; then
  echo "the library needs $astronomy" >&2
  exit 1
fi
echo "exports: $exports; soname: $soname"
