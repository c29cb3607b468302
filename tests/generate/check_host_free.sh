#!/bin/sh
# SPDX-License-Identifier: MIT
# The generate command without its host: the program makes its file, and
# nothing in it loads a library or replaces, links or syncs a file.
#   check_host_free.sh PROGRAM
set -eu
program=$1
"$program"
needed=$(nm --undefined-only "$program")
found=$(printf '%s\n' "$needed" | grep -E ' (dlopen|dlsym|rename|renameat|fsync|fdatasync|link|symlink|unlink|fchown|kill)(@|$)' || true)
if [ -n "$found" ]; then
  echo "the generate command without its host still needs:" >&2
  echo "$found" >&2
  exit 1
fi
echo "no library loading and no file replacement"
