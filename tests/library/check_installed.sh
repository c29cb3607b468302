#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the library into a scratch prefix, then builds a C program against
# the installed header alone (linking nothing of ours) and lets it load the
# installed library with dlopen.
set -euo pipefail
build=$1 source=$2 cc=$3
# A sanitized library needs its run time in the host too.
extra_flags=${4//;/ }
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
for component in selenday selenday-dev; do
  cmake --install "$build" --prefix "$prefix" --component "$component" >/dev/null
done
libdir=$(dirname "$(find "$prefix" -name 'libselenday.so.1' | head -n 1)")
test -f "$prefix/include/selenday.h"
test -f "$libdir/pkgconfig/selenday.pc"
# The file names the prefix it was built for; this one was installed elsewhere.
cflags=$(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --define-variable=prefix="$prefix" --cflags selenday)
"$cc" -std=c11 -Wall -Wextra -Werror $cflags $extra_flags -o "$prefix/load_installed" "$source"
"$prefix/load_installed" "$libdir/libselenday.so.1"
