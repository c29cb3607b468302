#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a 64-bit Windows program under wine64 in the prefix named by
# MOONSHEET_WINEPREFIX, quietly. `wine-run.sh --init` creates the prefix
# (the first start takes a while) and waits until wine has settled;
# `wine-run.sh --stop` ends that prefix's wine server.
set -euo pipefail
: "${MOONSHEET_WINEPREFIX:?set MOONSHEET_WINEPREFIX to the wine prefix to use}"
# No .NET or HTML engine: the programs under test need neither.
export WINEPREFIX=$MOONSHEET_WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

case "${1:-}" in
  --init)
    mkdir -p "$WINEPREFIX"
    "$wine" wineboot --init >/dev/null 2>&1
    "$wineserver" --wait
    test -f "$WINEPREFIX/system.reg"
    ;;
  --stop)
    "$wineserver" --kill 2>/dev/null || true
    ;;
  *)
    exec "$wine" "$@"
    ;;
esac
