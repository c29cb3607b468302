# SPDX-License-Identifier: MIT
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
  # Only what is listed and what it depends on: every package a script needs
  # is named in the lists below, none arrives as a recommendation.
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The build that scripts/run makes: Selenday and moonsheet-cli, without the
# dialog, the server, the tests and the benchmarks. tests/packaging checks that
# RUN_PACKAGES holds every Debian package this build finds files of.
RUN_CMAKE_OPTIONS=(-DCMAKE_BUILD_TYPE=Release -DMOONSHEET_BUILD_APP=OFF -DMOONSHEET_BUILD_SERVER=OFF -DMOONSHEET_BUILD_TESTS=OFF
  -DMOONSHEET_BUILD_BENCH=OFF -DMOONSHEET_BUILD_OFFICIAL_ENGINE=OFF)
RUN_TARGETS=(selenday moonsheet-cli)

# What that build needs: the compiler and CMake. Both calendars come from
# committed tables, so the official calendar's astronomy is not built.
RUN_PACKAGES=(cmake make g++)

# What moonsheet-server builds on: SQLite (the store),
# OpenSSL's libcrypto (SHA-256, constant-time compare), zlib (gzip feeds),
# nlohmann's JSON and libqrencode (the feed's QR code).
SERVER_PACKAGES=(libsqlite3-dev libssl-dev zlib1g-dev nlohmann-json3-dev libqrencode-dev)
# And libpq, PostgreSQL's client library, for the store several instances share.
SERVER_PACKAGES+=(libpq-dev)
# And Boost's headers: Beast and Asio, the event-driven HTTP layer (header-only,
# so the installed server needs no Boost library).
SERVER_PACKAGES+=(libboost1.74-dev)

# What building and running all the Linux programs needs: the above,
# pkg-config, libnova and ERFA (the official calendar's engine, which computes
# the tables and which the tests hold them to), binutils
# (objdump and nm, which the library checks read), GoogleTest and Google
# Benchmark, ICU (the official calendar's peer in the tests), Qt 6 (its
# offscreen platform comes with libqt6gui6) and rsvg-convert for the program
# icon.
BUILD_PACKAGES=("${RUN_PACKAGES[@]}" pkg-config libnova-dev liberfa-dev binutils libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev qt6-base-dev libgl-dev librsvg2-bin "${SERVER_PACKAGES[@]}")

# What the tests need beside the build: Debian's Python for the command-line
# tests, its iCalendar parser and khal for the integration tests, strace to see the
# output file synced, and the fonts the dialog's layout is measured with
# (Korean and Latin).
TEST_PACKAGES=(python3 python3-icalendar python3-selenium khal strace fonts-nanum fonts-dejavu-core)
# The server's store tests run a scratch PostgreSQL (initdb and pg_ctl).
TEST_PACKAGES+=(postgresql)

# The sanitizer and fuzzer build: clang, and the runtime package that ships
# its sanitizer and libFuzzer archives (see clang_runtime_package).
SANITIZER_PACKAGES=(clang)

# The format check.
FORMAT_PACKAGES=(clang-format git)

# The Debian package with the sanitizer runtime of the installed clang,
# libclang-rt-N-dev for clang N; nothing when clang already finds it.
clang_runtime_package() {
  local archive
  archive=$(clang -print-file-name="libclang_rt.asan-$(uname -m).a")
  if [ -e "$archive" ] && [ -e "$(clang -print-file-name="libclang_rt.fuzzer-$(uname -m).a")" ]; then
    return 0
  fi
  echo "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
}

# What cross-building for Windows needs (the posix thread model gives
# std::thread; binutils-mingw-w64 comes with the compilers), and wine64 to run
# the 64-bit programs in the tests, with a virtual X display (xvfb) for the
# dialog, which the tests drive through its controls (no fonts needed).
# python3 runs the checks of the executables; rsvg-convert renders the icon.
WINDOWS_PACKAGES=(cmake make python3 g++-mingw-w64-i686 g++-mingw-w64-x86-64
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine64 librsvg2-bin xvfb)

# What building and checking the Debian packages needs: dpkg-shlibdeps and
# dpkg-buildflags, lintian, man to render the manual pages and appstreamcli
# to validate the AppStream file.
PACKAGING_PACKAGES=(dpkg-dev file lintian man-db groff-base appstream)

# The build of scripts/serve and scripts/bench-server: the server (its
# libraries above) and the library it loads the model from.
SERVE_PACKAGES=("${RUN_PACKAGES[@]}" pkg-config "${SERVER_PACKAGES[@]}")
SERVE_CMAKE_OPTIONS=("${RUN_CMAKE_OPTIONS[@]}" -DMOONSHEET_BUILD_SERVER=ON)
SERVE_TARGETS=(selenday moonsheet-server)

# The server's tests beside the build: a real subscribing client (vdirsyncer
# syncs the feed, khal reads it, python3-icalendar parses it), zbarimg to read
# the QR code back, systemd-analyze for the package's unit, and for
# scripts/bench-server wrk (with its Lua scripts) and nginx as the yardstick.
SERVER_TEST_PACKAGES=(python3 python3-icalendar vdirsyncer khal zbar-tools systemd wrk nginx-light)

# The npm package: emscripten builds the core (python3 embeds its
# WebAssembly in a module). Node and npm pack and test it: Debian's when the
# machine has none of its own.
NPM_PACKAGES=(cmake make python3 emscripten)
NODE_PACKAGES=(nodejs npm)
# Its tests beside those: the consumer bundle runs in headless Chromium.
NPM_TEST_PACKAGES=(python3 chromium chromium-driver python3-selenium)

# Node and npm: Debian's, unless the machine has its own already.
ensure_node() {
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    ensure_packages "${NODE_PACKAGES[@]}"
  fi
}

# The web page: emscripten builds the core for the browser (python3 serves
# it); the browser tests drive headless Chromium through chromedriver with
# Selenium.
WEB_PACKAGES=(cmake make python3 emscripten chromium chromium-driver python3-selenium)
