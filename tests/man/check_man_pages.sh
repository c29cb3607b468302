#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders each manual page with man, as a user's terminal would, and fails on
# any warning of the formatter. Pages of moonsheet-cli must name every option
# that the program's --help lists.
# Usage: check_man_pages.sh MOONSHEET_CLI PAGE...
set -euo pipefail
cli=$1
shift
options=$("$cli" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ]

failed=0
for page in "$@"; do
  warnings=$(mktemp)
  if ! text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>"$warnings"); then
    echo "$page: man failed" >&2
    failed=1
  fi
  if [ -s "$warnings" ]; then
    echo "$page: warnings:" >&2
    cat "$warnings" >&2
    failed=1
  fi
  rm -f "$warnings"
  if [[ $(basename "$page") == moonsheet-cli.* ]]; then
    # Without hyphenation no option is split at a line's end.
    unbroken=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --nh -E UTF-8 -l "$page" 2>/dev/null)
    for option in $options; do
      if ! grep -q -- "$option" <<<"$unbroken"; then
        echo "$page: does not describe $option" >&2
        failed=1
      fi
    done
  fi
  [ "$(grep -c . <<<"$text")" -gt 20 ] || { echo "$page: rendered almost nothing" >&2; failed=1; }
done
exit "$failed"
