#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every installed file belongs to one of the named components: installing the
# components one by one gives exactly the files of a full installation, and
# each component holds what its package needs.
# Usage: check_components.sh BUILD_DIR COMPONENT...
set -euo pipefail
build=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

list_files() { (cd "$1" && find . \( -type f -o -type l \) | sort); }

cmake --install "$build" --prefix "$scratch/full" >/dev/null
for component in "$@"; do
  cmake --install "$build" --prefix "$scratch/$component" --component "$component" >/dev/null
  list_files "$scratch/$component" >"$scratch/$component.list"
  if [ ! -s "$scratch/$component.list" ]; then
    echo "component $component installs nothing" >&2
    exit 1
  fi
done
list_files "$scratch/full" >"$scratch/full.list"
for component in "$@"; do cat "$scratch/$component.list"; done | sort >"$scratch/union.list"
# A file in two components would clash between their packages.
duplicates=$(uniq -d "$scratch/union.list")
if [ -n "$duplicates" ]; then
  echo "in more than one component:" >&2
  echo "$duplicates" >&2
  exit 1
fi
if ! diff -u "$scratch/full.list" "$scratch/union.list"; then
  echo "a full installation and the named components differ (lines with - belong to no component)" >&2
  exit 1
fi

expect() {
  local component=$1 pattern=$2
  if ! grep -q -- "$pattern" "$scratch/$component.list"; then
    echo "component $component lacks $pattern" >&2
    exit 1
  fi
}
expect selenday '/libselenday\.so\.1$'
expect selenday-dev '/libselenday\.so$'
expect selenday-dev '/include/selenday\.h$'
expect selenday-dev '/pkgconfig/selenday\.pc$'
expect selenday-dev '/cmake/Selenday/SelendayConfigVersion\.cmake$'
expect moonsheet '/bin/moonsheet-cli$'
expect moonsheet '/man/man1/moonsheet-cli\.1\.gz$'
expect moonsheet '/man/ko/man1/moonsheet-cli\.1\.gz$'
if [[ " $* " == *" moonsheet-server "* ]]; then
  expect moonsheet-server '/bin/moonsheet-server$'
  expect moonsheet-server '/lib/systemd/system/moonsheet-server\.service$'
  expect moonsheet-server '/man/man1/moonsheet-server\.1\.gz$'
  expect moonsheet-server '/man/ko/man1/moonsheet-server\.1\.gz$'
fi
cat "$scratch/full.list"
