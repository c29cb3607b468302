#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the Debian packages in PACKAGE_DIR: lintian finds no error in any of
# the four; their dependencies are declared; and moonsheet-cli unpacked from
# the moonsheet package, run against the library unpacked from libselenday1,
# writes byte for byte the file that REFERENCE_CLI (a build's moonsheet-cli)
# writes.
# Usage: check_debs.sh PACKAGE_DIR REFERENCE_CLI
set -euo pipefail
packages=$1 reference_cli=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

deb_of() {
  local found=("$packages/$1"_*.deb)
  [ -f "${found[0]}" ] || { echo "no package $1 in $packages" >&2; exit 1; }
  echo "${found[0]}"
}
library=$(deb_of libselenday1)
dev=$(deb_of libselenday-dev)
program=$(deb_of moonsheet)
server=$(deb_of moonsheet-server)

echo "== lintian"
# Errors fail the check; warnings and the rest are shown (README lists the
# ones left and why).
lintian --tag-display-limit 0 --display-info "$library" "$dev" "$program" "$server" | tee "$scratch/lintian.txt" || true
if grep -q '^E: ' "$scratch/lintian.txt"; then
  echo "lintian reports errors" >&2
  exit 1
fi

echo "== dependencies"
version=$(dpkg-deb -f "$library" Version)
depends=$(dpkg-deb -f "$program" Depends)
echo "moonsheet Depends: $depends"
grep -qF "libselenday1 (= $version)" <<<"$depends"
grep -qF "fonts-nanum | fonts-noto-cjk" <<<"$depends"
grep -qF "libselenday1 (= $version)" <<<"$(dpkg-deb -f "$dev" Depends)"
server_depends=$(dpkg-deb -f "$server" Depends)
echo "moonsheet-server Depends: $server_depends"
for library_package in libsqlite3-0 libqrencode4 init-system-helpers; do
  grep -qF "$library_package" <<<"$server_depends"
done
# Other packages' dpkg-shlibdeps find the library through its shlibs file.
dpkg-deb --ctrl-tarfile "$library" | tar -xO ./shlibs | grep -q '^libselenday 1 libselenday1'

echo "== moonsheet-cli from the unpacked packages"
tree=$scratch/tree
dpkg-deb -x "$library" "$tree"
dpkg-deb -x "$program" "$tree"
mkdir "$scratch/unpacked" "$scratch/built"
# The model's file, which needs the library (the official calendar is a table
# in the program).
(cd "$scratch/unpacked" && "$tree/usr/bin/moonsheet-cli" --calendar=model 2025 2026)
(cd "$scratch/built" && "$reference_cli" --calendar=model 2025 2026 >/dev/null)
name='음력calendar2025년01월~2026년12월.ics'
cmp "$scratch/unpacked/$name" "$scratch/built/$name"
echo "the unpacked moonsheet-cli wrote the build's $(wc -c <"$scratch/built/$name")-byte file"
# It used the unpacked library: without it, it writes nothing.
rm "$tree"/usr/lib/*/libselenday.so.1*
if (cd "$scratch/unpacked" && "$tree/usr/bin/moonsheet-cli" --calendar=model 2025 2026 >/dev/null); then
  echo "moonsheet-cli wrote a file without the unpacked library" >&2
  exit 1
fi
