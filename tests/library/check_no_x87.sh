#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The x86-64 library computes in SSE registers only: no x87 arithmetic, whose
# results would follow the caller's x87 precision control, and no instruction
# that writes the floating-point control (fldcw, ldmxcsr, fninit and the like).
set -euo pipefail
library=$1
found=$(objdump -d --no-show-raw-insn "$library" |
  awk -F'\t' '/^ *[0-9a-f]+:\t/ { split($2, word, " "); print word[1] }' |
  grep -E '^(f[a-z0-9]+|ldmxcsr|fxrstor|xrstor)' | sort | uniq -c || true)
if [ -n "$found" ]; then
  echo "x87 or control-writing instructions in $library:" >&2
  echo "$found" >&2
  exit 1
fi
echo "no x87 or control-writing instructions"
