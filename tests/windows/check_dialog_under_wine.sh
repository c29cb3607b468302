#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Moonsheet.exe driven through its dialog under wine64 against
# moonsheet-cli.exe with the same options:
# check_dialog_under_wine.sh WINE_RUN DIALOG_DRIVER MOONSHEET_EXE WINDOWS_CLI
#  - the official calendar is chosen when the dialog first opens, and its file
#    equals the command line's byte for byte;
#  - a family row typed into the table's fields, with holidays, writes the
#    command line's file of the same --event and --holidays;
#  - the choices and the family table are there again after a restart, and
#    the model is one click away;
#  - a malformed row is refused and no file is written; 초기화 restores the
#    defaults; a damaged kept value opens the dialog with the defaults;
#  - the files made with nothing changed are valid and khal takes them; rows
#    with the years of a birth and a death and a reminder at a time of their
#    own, and the time of all reminders, write the command line's file, whose
#    reminders python3-icalendar and khal read at those times;
#  - a long run can be cancelled, and leaves no file.
# The dialog runs on a virtual X display in a wine prefix of its own (beside
# MOONSHEET_WINEPREFIX), so no user's settings are touched.
set -euo pipefail
wine_run=$1 driver=$2 program=$3 windows_cli=$4
calendar_check=$(cd "$(dirname "${BASH_SOURCE[0]}")/../frontends" && pwd)/calendar_check.py
: "${MOONSHEET_WINEPREFIX:?set MOONSHEET_WINEPREFIX to the wine prefix of the tests}"
export MOONSHEET_WINEPREFIX=$MOONSHEET_WINEPREFIX-dialog
work=$(mktemp -d)
xvfb_pid=
finish() {
  "$wine_run" --stop
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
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

# A display number that no other server holds, chosen by Xvfb itself.
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is missing: install the xvfb package" >&2
  exit 1
fi
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=:$(head -n1 "$work/display")
"$wine_run" --init

windows_path() {  # the Windows name of a Linux path, through drive Z:
  local path=${1//\//\\}
  echo "Z:$path"
}

# Runs the dialog and takes the steps; a step that fails fails the check.
dialog() {  # dialog DESCRIPTION STEP...
  local what=$1
  shift
  local output
  if output=$("$wine_run" "$driver" "$program" "$@" 2>&1 | tr -d '\r'); then
    check "$what" true
  else
    printf '%s\n' "$output" | grep -v '^ok: ' >&2 || true
    check "$what" false
  fi
}

# The same files in the two folders, byte for byte but for the time stamps
# that files of family days carry.
same_files() {  # same_files DIALOG_FOLDER CLI_FOLDER
  [ -n "$(ls -A "$2")" ] && [ "$(ls -A "$1")" = "$(ls -A "$2")" ] || return 1
  local name
  for name in $(ls -A "$2"); do
    cmp -s <(grep -av '^DTSTAMP:' "$1/$name") <(grep -av '^DTSTAMP:' "$2/$name") || return 1
  done
}

differ() {  # differ FILE FILE: true when both exist and are not the same bytes
  [ -f "$1" ] && [ -f "$2" ] && ! cmp -s "$1" "$2"
}

cli_files() {  # cli_files FOLDER ARGUMENT...: moonsheet-cli.exe's files in FOLDER
  local folder=$1
  shift
  mkdir -p "$folder"
  (cd "$folder" && "$wine_run" "$windows_cli" "$@" >/dev/null)
}

# No choices are kept in the new prefix.
"$wine_run" reg delete 'HKCU\Software\Moonsheet' /f >/dev/null 2>&1 || true
mkdir "$work/official" "$work/family" "$work/model" "$work/refused" "$work/cancelled" \
  "$work/reminders"
plain_name="음력calendar2023년01월~2024년12월.ics"
family_name="음력calendar2023년01월~2024년12월_가족_명절.ics"

dialog "first start: the official calendar, a plain file, then a family row with holidays" \
  checked:official=1 checked:model=0 checked:holidays=0 rows:0 \
  set:start=2023 set:end=2024 "set:folder=$(windows_path "$work/official")" \
  "text:file-name=$(windows_path "$work/official")\\$plain_name" generate \
  "contains:message=$(windows_path "$work/official")\\$plain_name" \
  "set:row-name=할머니 기일" set:row-month=2 set:row-day=1 click:row-leap click:row-eve click:add \
  rows:1 click:holidays "set:folder=$(windows_path "$work/family")" \
  "contains:file-name=$family_name" generate close
cli_files "$work/official-cli" 2023 2024
cli_files "$work/family-cli" --holidays --event "할머니 기일=윤2.1/전날" 2023 2024
check "the official calendar's file equals moonsheet-cli.exe's but for DTSTAMP" \
  cmp <(grep -av '^DTSTAMP:' "$work/official/$plain_name") \
  <(grep -av '^DTSTAMP:' "$work/official-cli/$plain_name")
check "and is the only file written" same_files "$work/official" "$work/official-cli"
check "the file of the family row equals moonsheet-cli.exe's but for DTSTAMP" \
  same_files "$work/family" "$work/family-cli"
check "with the row's name in it" grep -q "SUMMARY:할머니 기일" "$work/family/$family_name"
check "the files are valid and khal takes them without a warning" \
  /usr/bin/python3 "$calendar_check" default "$work/official/$plain_name" \
  "$work/family/$family_name"

dialog "after a restart: the choices and the row are kept; the model, a refused row, 초기화" \
  checked:official=1 checked:holidays=1 rows:1 "text:folder=$(windows_path "$work/family")" \
  set:start=2023 set:end=2024 click:model "set:folder=$(windows_path "$work/model")" generate \
  "set:row-name=열셋째 달" set:row-month=13 set:row-day=1 click:add rows:2 \
  "set:folder=$(windows_path "$work/refused")" generate click:remove rows:1 \
  click:reset checked:official=1 checked:model=0 checked:holidays=0 rows:0 close
cli_files "$work/model-cli" --calendar=model --holidays --event "할머니 기일=윤2.1/전날" 2023 2024
check "the model's file of the kept row equals moonsheet-cli.exe's but for DTSTAMP" \
  same_files "$work/model" "$work/model-cli"
check "the model's file differs from the official calendar's" \
  differ "$work/model/$family_name" "$work/family/$family_name"
check "a malformed row writes no file" test -z "$(ls -A "$work/refused")"

# The rows of calendar_check.py's REMINDER_ROWS, typed field by field, with
# its reminders and their time.
dialog "the years of a birth and a death, a row's own reminder time, the time of all" \
  set:start=2025 set:end=2026 set:remind=1 set:remind-at=20:30 \
  "set:row-name=어머니 생신" set:row-month=3 set:row-day=15 set:row-born=1956 \
  set:row-remind=1@18:00 click:add \
  "set:row-name=할아버지 제사" set:row-month=11 set:row-day=30 set:row-born= set:row-remind= \
  set:row-died=2019 click:add rows:2 "set:folder=$(windows_path "$work/reminders")" generate \
  click:reset close
printf '3.15/생년:1956/알림:1@18:00 어머니 생신\n11.30/별세:2019 할아버지 제사\n' \
  >"$work/reminder-rows.txt"
cli_files "$work/reminders-cli" --remind=1 --remind-at=20:30 \
  --events "$(windows_path "$work/reminder-rows.txt")" 2025 2026
check "the file of those rows equals moonsheet-cli.exe's but for DTSTAMP" \
  same_files "$work/reminders" "$work/reminders-cli"
check "its reminders fall at the row's time and the time of all, in the file and in khal" \
  /usr/bin/python3 "$calendar_check" reminders "$work/reminders/"*.ics

# Every year of the model, cancelled as soon as it runs.
dialog "a long run is cancelled" click:model set:start=-2085 set:end=2298 \
  "set:folder=$(windows_path "$work/cancelled")" start click:cancel wait \
  "contains:message=생성을 취소했습니다." close
check "a cancelled run writes no file" test -z "$(ls -A "$work/cancelled")"

# A kept value the program did not write: of another type, then text that
# does not parse.
for damage in "/t REG_DWORD /d 1" "/t REG_SZ /d broken"; do
  read -r -a words <<<"$damage"
  "$wine_run" reg add 'HKCU\Software\Moonsheet' /v Choices "${words[@]}" /f >/dev/null
  dialog "a damaged kept value ($damage) opens the defaults" \
    checked:official=1 checked:holidays=0 rows:0 close
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
