#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packages that scripts/run installs cover its build: configures
# that build in a scratch directory, collects every file CMake found for a
# dependency (paths in the cache, and the .pc files and libraries of the
# pkg-config modules it used), maps each to its Debian package with dpkg -S,
# and fails when one of those packages is neither in RUN_PACKAGES nor pulled
# in by them.
# Usage: check_run_packages.sh SOURCE_DIR [PACKAGES_SH]
set -euo pipefail
source_dir=$(cd "$1" && pwd)
# The list may come from elsewhere, so that a changed list can be tried.
source "${2:-$source_dir/scripts/lib/packages.sh}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
build="$scratch/build"

# The caller's compiler launcher (ccache) is no part of what scripts/run builds.
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
if ! cmake -S "$source_dir" -B "$build" "${RUN_CMAKE_OPTIONS[@]}" >"$scratch/configure.log" 2>&1; then
  cat "$scratch/configure.log" >&2
  echo "the build of scripts/run does not configure" >&2
  exit 1
fi

# Cache entries whose values (or list items) name existing files or
# directories outside the source and build trees.
found_paths() {
  sed -n 's/^[A-Za-z_][A-Za-z0-9_.+-]*:[A-Z]*=\(\/.*\)$/\1/p' "$build/CMakeCache.txt" |
    tr ';' '\n' | while IFS= read -r path; do
      case "$path" in
        "$source_dir"/* | "$source_dir" | "$build"/* | "$build") continue ;;
      esac
      if [ -e "$path" ]; then
        echo "$path"
      fi
    done
  # The pkg-config modules found: their .pc files, include directories and
  # libraries.
  local module flag library
  for module in $(sed -n 's/^\([A-Za-z0-9_]*\)_MODULE_NAME:INTERNAL=\(.*\)$/\2/p' \
      "$build/CMakeCache.txt" | tr ';' ' '); do
    echo "$(pkg-config --variable=pcfiledir "$module")/$module.pc"
    for flag in $(pkg-config --cflags --libs "$module"); do
      case "$flag" in
        -I*) echo "${flag#-I}" ;;
        -L*) echo "${flag#-L}" ;;
        -l*)
          library=$(c++ -print-file-name="lib${flag#-l}.so")
          if [ -e "$library" ]; then
            realpath -s "$library"
          else
            echo "pkg-config module $module: no library for $flag" >&2
            return 1
          fi
          ;;
      esac
    done
  done
}

# What apt-get installs for the list: the packages and everything they depend on.
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances "${RUN_PACKAGES[@]}" 2>/dev/null |
  sed -n 's/^\([a-z0-9][a-z0-9.+-]*\)\(:[a-z0-9]*\)\{0,1\}$/\1/p' | sort -u >"$scratch/installed"
for package in "${RUN_PACKAGES[@]}"; do
  grep -qx "$package" "$scratch/installed" || {
    echo "apt-cache does not know the package $package" >&2
    exit 1
  }
done

found_paths | sort -u >"$scratch/paths"

missing=0
checked=0
while IFS= read -r path; do
  # Paths through a symbolic link (/usr/bin/c++ through the alternatives, /lib
  # into /usr/lib) are owned under their real name.
  owners=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(realpath "$path")" 2>/dev/null || true)
  if [ -z "$owners" ]; then
    continue  # no package's file: a local setting such as the install prefix
  fi
  checked=$((checked + 1))
  # "pkg1:amd64, pkg2: /path" -> one package a line
  packages=$(echo "$owners" | sed 's/: \/.*$//' | tr ',' '\n' | sed 's/^ *//; s/:.*$//' | sort -u)
  if ! echo "$packages" | grep -qxF -f "$scratch/installed"; then
    echo "$path comes from $(echo "$packages" | paste -sd' ' -), which scripts/run does not install" >&2
    missing=1
  fi
done <"$scratch/paths"

if [ "$checked" -eq 0 ]; then
  echo "no file CMake found maps to a Debian package" >&2
  exit 1
fi
if [ "$missing" -ne 0 ]; then
  echo "add the packages to RUN_PACKAGES in scripts/lib/packages.sh" >&2
  exit 1
fi
echo "$checked files of $(wc -l <"$scratch/paths") found come from packages scripts/run installs"
