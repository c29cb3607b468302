#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# moonsheet-cli.exe under wine64 against the Linux moonsheet-cli:
# check_cli_under_wine.sh LINUX_CLI WINE_RUN WINDOWS_CLI
#  - both write the file for 2023 to 2024 under its Korean name, byte for byte
#    the same but for the time stamps, and print the same lines, in the default calendar and in each
#    calendar named;
#  - the Windows program loads Selenday.dll from its own directory only: a
#    copy without the library beside it fails to load one that lies in the
#    current directory, and writes nothing;
#  - a file of family days with a Hangul name given on the command line is the
#    Linux program's but for the time stamps, and convert reads 윤 in a lunar
#    date: the arguments reach the program as UTF-8;
#  - the official calendar's family days, convert and compare print the Linux
#    program's lines;
#  - a target named after a device (NUL, nul.ics, COM1.ics) is refused as a
#    special file is on Linux: exit status 2, a message naming it, nothing
#    written.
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

# The Windows program's standard output, with its CR LF line ends as LF.
windows_lines() {
  "$wine_run" "$windows_cli" "$@" | tr -d '\r'
}

differ() {  # differ FILE FILE: true when the two files are not the same bytes
  ! cmp -s "$1" "$2"
}

# 2023 to 2024 in the default calendar and in each named one; 2033 to 2034,
# where the two calendars differ (the model's leap 7th month, the official
# 11th), in each named one.
for run in "default 2023 2024" "model 2023 2024" "official 2023 2024" "model 2033 2034" \
  "official 2033 2034"; do
  read -r calendar first last <<<"$run"
  options=()
  [ "$calendar" = default ] || options=(--calendar="$calendar")
  name="음력calendar${first}년01월~${last}년12월.ics"
  mkdir "$work/linux-$calendar-$first" "$work/windows-$calendar-$first"
  linux_output=$(cd "$work/linux-$calendar-$first" && "$linux_cli" "${options[@]}" "$first" "$last")
  windows_output=$(cd "$work/windows-$calendar-$first" &&
    windows_lines "${options[@]}" "$first" "$last")
  check "$run: the Windows program writes \"$name\"" test -f "$work/windows-$calendar-$first/$name"
  check "$run: and nothing else" test "$(ls -A "$work/windows-$calendar-$first")" = "$name"
  # The model's plain file has no time stamps; the valid file's DTSTAMP is the
  # time of writing.
  check "$run: the file equals the Linux program's byte for byte but for DTSTAMP" \
    cmp <(grep -av '^DTSTAMP:' "$work/linux-$calendar-$first/$name") \
    <(grep -av '^DTSTAMP:' "$work/windows-$calendar-$first/$name")
  check "$run: the lines printed are the Linux program's" test "$windows_output" = "$linux_output"
done
check "the two calendars' files of 2033 to 2034 differ" \
  differ "$work/linux-model-2033/음력calendar2033년01월~2034년12월.ics" \
  "$work/linux-official-2033/음력calendar2033년01월~2034년12월.ics"

# A program directory without the library, and the library in the current
# directory instead.
mkdir "$work/program" "$work/current"
cp "$windows_cli" "$work/program/"
cp "$(dirname "$windows_cli")/Selenday.dll" "$work/current/"
# The model is the calendar that the library serves.
output=$(cd "$work/current" &&
  "$wine_run" "$work/program/$(basename "$windows_cli")" --calendar=model 2023 2024 || true)
check "a library in the current directory is not loaded" grep -qF "$not_loaded_text" <<<"$output"
check "and no file is written" test ! -e "$work/current/$file_name"

# Family days, with Hangul in the arguments.
mkdir "$work/family-linux" "$work/family-windows"
family=(--holidays --mark-leap --event "할머니 기일=윤2.1" 2023 2024)
# A file of family days is named after what it carries.
family_name="음력calendar2023년01월~2024년12월_가족_명절.ics"
(cd "$work/family-linux" && "$linux_cli" "${family[@]}" >/dev/null)
(cd "$work/family-windows" && "$wine_run" "$windows_cli" "${family[@]}" >/dev/null)
# Both files exist, so that the comparison below compares something.
check "both programs write the file of family days" \
  test -s "$work/family-linux/$family_name" -a -s "$work/family-windows/$family_name"
check "a file of family days equals the Linux program's but for DTSTAMP" \
  cmp <(grep -v '^DTSTAMP:' "$work/family-linux/$family_name") \
  <(grep -v '^DTSTAMP:' "$work/family-windows/$family_name")
check "with the Hangul name in it" grep -q "SUMMARY:할머니 기일" "$work/family-windows/$family_name"
check "convert --lunar reads 윤 as the Linux program does" \
  test "$("$wine_run" "$windows_cli" convert --lunar 2023-윤02-01 | tr -d '\r')" = \
  "$("$linux_cli" convert --lunar 2023-윤02-01)"

# The official calendar: family days with its own solar terms, single dates
# both ways, and the comparison with the model.
mkdir "$work/official-linux" "$work/official-windows"
official=(--calendar=official --holidays --terms --mark-leap 2033 2034)
official_name="음력calendar2033년01월~2034년12월_명절_절기.ics"
(cd "$work/official-linux" && "$linux_cli" "${official[@]}" >/dev/null)
(cd "$work/official-windows" && windows_lines "${official[@]}" >/dev/null)
check "both programs write the official file" \
  test -s "$work/official-linux/$official_name" -a -s "$work/official-windows/$official_name"
check "an official file of family days equals the Linux program's but for DTSTAMP" \
  cmp <(grep -v '^DTSTAMP:' "$work/official-linux/$official_name") \
  <(grep -v '^DTSTAMP:' "$work/official-windows/$official_name")
for arguments in "convert --calendar=official 1900-01-31 2016-02-08 2033-12-22 2298-12-31" \
  "convert --lunar --calendar=official 2033-윤11-01 2023-윤02-01 2016-01-01" \
  "compare 2030 2035"; do
  read -r -a words <<<"$arguments"
  linux_output=$("$linux_cli" "${words[@]}")
  check "$arguments prints the Linux program's lines" \
    test "$(windows_lines "${words[@]}")" = "$linux_output"
  check "$arguments prints something" test -n "$linux_output"
done

# Windows writes to a device whatever the folder when a name is a device's.
mkdir "$work/devices"
for target in NUL nul.ics COM1.ics "$work/devices/Aux.txt"; do
  status=0
  output=$(cd "$work/devices" && windows_lines -o "$target" 2023 2023) || status=$?
  check "-o $target exits with status 2" test "$status" -eq 2
  check "-o $target names the target" grep -qF "$(basename "$target")\"" <<<"$output"
  check "-o $target writes nothing" test -z "$(ls -A "$work/devices")"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
