#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# moonsheet-cli.exe under wine64 against the Linux moonsheet-cli:
# check_cli_under_wine.sh LINUX_CLI WINE_RUN WINDOWS_CLI
#  - both write the file for 2023 to 2024 under its Korean name, byte for byte
#    the same;
#  - the Windows program loads Selenday.dll from its own directory only: a
#    copy without the library beside it fails to load one that lies in the
#    current directory, and writes nothing;
#  - a file of family days with a Hangul name given on the command line is the
#    Linux program's but for the time stamps, and convert reads 윤 in a lunar
#    date: the arguments reach the program as UTF-8;
#  - the official calendar, which the Windows build lacks, is refused with
#    exit status 2 and no file.
set -euo pipefail
linux_cli=$1 wine_run=$2 windows_cli=$3
file_name="음력calendar2023년01월~2024년12월.ics"
not_loaded_text="Selenday.dll파일을 로드할 수 없습니다. 확인해 주세요."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0

check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
    passed=$((passed + 1))
  else
    echo "FAILED: $what"
    failed=$((failed + 1))
  fi
}

mkdir "$work/linux" "$work/windows"
(cd "$work/linux" && "$linux_cli" 2023 2024 >/dev/null)
(cd "$work/windows" && "$wine_run" "$windows_cli" 2023 2024 >/dev/null)
check "the Windows program writes \"$file_name\"" test -f "$work/windows/$file_name"
check "and nothing else" test "$(ls -A "$work/windows")" = "$file_name"
check "the file equals the Linux program's byte for byte" \
  cmp "$work/linux/$file_name" "$work/windows/$file_name"

# A program directory without the library, and the library in the current
# directory instead.
mkdir "$work/program" "$work/current"
cp "$windows_cli" "$work/program/"
cp "$(dirname "$windows_cli")/Selenday.dll" "$work/current/"
output=$(cd "$work/current" && "$wine_run" "$work/program/$(basename "$windows_cli")" 2023 2024 || true)
check "a library in the current directory is not loaded" grep -qF "$not_loaded_text" <<<"$output"
check "and no file is written" test ! -e "$work/current/$file_name"

# Family days, with Hangul in the arguments.
mkdir "$work/family-linux" "$work/family-windows"
family=(--holidays --mark-leap --event "할머니 기일=윤2.1" 2023 2024)
(cd "$work/family-linux" && "$linux_cli" "${family[@]}" >/dev/null)
(cd "$work/family-windows" && "$wine_run" "$windows_cli" "${family[@]}" >/dev/null)
check "a file of family days equals the Linux program's but for DTSTAMP" \
  cmp <(grep -v '^DTSTAMP:' "$work/family-linux/$file_name") \
  <(grep -v '^DTSTAMP:' "$work/family-windows/$file_name")
check "with the Hangul name in it" grep -q "SUMMARY:할머니 기일" "$work/family-windows/$file_name"
check "convert --lunar reads 윤 as the Linux program does" \
  test "$("$wine_run" "$windows_cli" convert --lunar 2023-윤02-01 | tr -d '\r')" = \
  "$("$linux_cli" convert --lunar 2023-윤02-01)"

mkdir "$work/official"
status=0
output=$(cd "$work/official" && "$wine_run" "$windows_cli" --calendar=official 2023 2024) || status=$?
check "--calendar=official is refused with exit status 2" test "$status" -eq 2
check "saying the program lacks it" grep -qF "공식 음력이 들어 있지 않습니다" <<<"$output"
check "and no file is written" test -z "$(ls -A "$work/official")"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
