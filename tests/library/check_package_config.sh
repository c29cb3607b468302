#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the library's two components into a scratch prefix, then builds a
# small consumer project against it with find_package(Selenday CONFIG) and
# runs it; builds the same program again from the pkg-config lines alone.
# Usage: check_package_config.sh BUILD_DIR CONSUMER_SOURCE_DIR C_COMPILER VERSION [EXTRA_FLAGS]
set -euo pipefail
build=$1 consumer=$2 cc=$3 version=$4
# A sanitized library needs its run time in the host too.
extra_flags=${5//;/ }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
for component in selenday selenday-dev; do
  cmake --install "$build" --prefix "$prefix" --component "$component" >/dev/null
done

echo "== find_package(Selenday $version EXACT CONFIG)"
cmake -S "$consumer" -B "$scratch/build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$extra_flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$extra_flags" \
  -DSELENDAY_EXPECTED_VERSION="$version" -DSELENDAY_EXPECTED_MAJOR="${version%%.*}" >/dev/null
cmake --build "$scratch/build" >/dev/null
"$scratch/build/consumer"

echo "== pkg-config"
pc=$(find "$prefix" -name selenday.pc)
libdir=$(dirname "$(dirname "$pc")")
# The file names its directories from the prefix it was built for.
grep -qx 'includedir=${prefix}/include' "$pc"
grep -qx "libdir=\${prefix}/${libdir#"$prefix"/}" "$pc"
export PKG_CONFIG_PATH=$libdir/pkgconfig
test "$(pkg-config --modversion selenday)" = "$version"
flags=$(pkg-config --define-variable=prefix="$prefix" --cflags --libs selenday | sed "s/ *$//")
test "$flags" = "-I$prefix/include -L$libdir -lselenday"
# shellcheck disable=SC2086 # the flags are words
"$cc" -std=c11 -Wall -Wextra -Werror $extra_flags -o "$scratch/consumer-pc" \
  "$consumer/consumer.c" $flags
LD_LIBRARY_PATH=$libdir "$scratch/consumer-pc"
