# Installs the Debian packages given as arguments when any of them is missing.
# Sourced by the scripts in scripts/.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing Debian packages: ${missing[*]} (run as root to install them)" >&2
    return 1
  fi
  echo "installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # With their recommendations, as on the machines the tests were written on.
  apt-get install -y -qq "${missing[@]}" >/dev/null
}

# What building and running the Linux programs needs.
# libnova-dev and liberfa-dev give the official calendar its astronomy;
# libicu-dev its peer in the tests.
BUILD_PACKAGES=(cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  libnova-dev liberfa-dev libicu-dev qt6-base-dev libgl-dev librsvg2-bin)

# What cross-building for Windows needs (the posix thread model gives
# std::thread), and wine64 to run the 64-bit programs in the tests.
# rsvg-convert renders the program icon.
WINDOWS_PACKAGES=(cmake make python3 g++-mingw-w64-i686 g++-mingw-w64-x86-64
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine64 librsvg2-bin)

# What building and checking the Debian packages needs: dpkg-shlibdeps and
# dpkg-buildflags, lintian, man to render the manual pages and appstreamcli
# to validate the AppStream file.
PACKAGING_PACKAGES=(dpkg-dev file lintian man-db groff-base appstream)
