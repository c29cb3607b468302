#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The library's dynamic symbol table defines exactly the four conversions.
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
echo "exports: $exports; soname: $soname"
