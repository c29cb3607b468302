#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The moonsheet-server package on this machine: dpkg installs it (with
# libselenday1) and enables its service; systemd-analyze verify finds nothing
# to say of the installed unit; the installed server serves the installed web
# page (whose script makes the subscription button) and its API; removing and purging both packages leaves none of their
# files and no trace of the service in /etc. Needs root and a machine where
# neither package is installed yet (CI's); it leaves the machine as it found it.
# Usage: check_server_deb.sh PACKAGE_DIR
set -euo pipefail
packages=$1
scratch=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  dpkg --purge moonsheet-server libselenday1 >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

deb_of() {
  local found=("$packages/$1"_*.deb)
  [ -f "${found[0]}" ] || { echo "no package $1 in $packages" >&2; exit 1; }
  echo "${found[0]}"
}
library=$(deb_of libselenday1)
server=$(deb_of moonsheet-server)
fail() { echo "moonsheet-server package: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  fail "installing it needs root"
fi
for package in libselenday1 moonsheet-server; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
    trap - EXIT
    rm -rf "$scratch"
    fail "$package is installed already; this check installs and purges it, so remove it first"
  fi
done

echo "== install"
dpkg -i "$library" "$server"
dpkg-query -W -f='${Status}\n' moonsheet-server | grep -qx 'install ok installed' || fail "not installed"
dpkg -L libselenday1 moonsheet-server | sort -u >"$scratch/files"
unit=/usr/lib/systemd/system/moonsheet-server.service
for file in /usr/bin/moonsheet-server "$unit" /usr/share/man/man1/moonsheet-server.1.gz \
    /usr/share/man/ko/man1/moonsheet-server.1.gz /usr/share/doc/moonsheet-server/copyright; do
  [ -f "$file" ] || fail "lacks $file"
done
# Enabled as Debian enables a packaged service (started only where systemd runs).
[ -L /etc/systemd/system/multi-user.target.wants/moonsheet-server.service ] || fail "service not enabled"

echo "== systemd-analyze verify"
if ! systemd-analyze verify "$unit" >"$scratch/verify" 2>&1 || [ -s "$scratch/verify" ]; then
  cat "$scratch/verify" >&2
  fail "systemd-analyze verify is not clean"
fi
# The sandbox the unit asks for (a unit without it still verifies).
for setting in DynamicUser=yes StateDirectory=moonsheet-server ProtectSystem=strict \
    ProtectHome=yes PrivateTmp=yes NoNewPrivileges=yes SystemCallFilter=@system-service \
    'RestrictAddressFamilies=AF_INET AF_INET6 AF_UNIX' 'CapabilityBoundingSet='; do
  grep -qx -- "$setting" "$unit" || fail "the unit lacks $setting"
done
systemd-analyze security --offline=yes --threshold=20 "$unit" >/dev/null ||
  fail "systemd-analyze security rates the unit's exposure above 2.0"

echo "== the installed server"
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -m 0700 "$scratch/state"
/usr/bin/moonsheet-server --listen "127.0.0.1:$port" --state "$scratch/state" 2>"$scratch/log" &
server_pid=$!
/usr/bin/python3 - "$port" <<'PY'
import json, sys, time, urllib.request, urllib.error
port = int(sys.argv[1])
base = f"http://127.0.0.1:{port}"
deadline = time.monotonic() + 30
while True:
    try:
        with urllib.request.urlopen(base + "/api/info") as response:
            assert json.load(response)["server"] is True
        break
    except (urllib.error.URLError, ConnectionError):
        if time.monotonic() > deadline:
            raise
        time.sleep(0.1)
# Both calendars: the model's comes from the installed libselenday1.
for calendar in ("official", "model"):
    body = json.dumps({"calendar": calendar, "rows": ["3.15 아버지 생신"], "holidays": True,
                       "terms": False, "markLeap": False}).encode()
    request = urllib.request.Request(base + "/api/calendars", data=body, method="POST",
                                     headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(request) as response:
        assert response.status == 201, response.status
        created = json.load(response)
    with urllib.request.urlopen(base + created["feed"]) as response:
        feed = response.read()
    assert feed.startswith(b"BEGIN:VCALENDAR\r\n") and "아버지 생신".encode() in feed, feed[:200]
# The page at /, with the script that makes the subscription button and the
# core it runs.
with urllib.request.urlopen(base + "/") as response:
    page = response.read().decode()
assert '<script src="subscribe.js"' in page, "the installed page is not the site"
with urllib.request.urlopen(base + "/subscribe.js") as response:
    assert "구독 링크 만들기" in response.read().decode(), "no subscription button"
with urllib.request.urlopen(base + "/moonsheet.js") as response:
    assert response.status == 200 and response.read(), "no core"
print("the installed server made a calendar, served its feed and the installed page")
PY
kill "$server_pid"
wait "$server_pid" 2>/dev/null || true
server_pid=

echo "== remove and purge"
dpkg -r moonsheet-server libselenday1
dpkg --purge moonsheet-server libselenday1
for package in libselenday1 moonsheet-server; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'installed'; then
    fail "$package is still installed"
  fi
done
left=0
while read -r path; do
  if [ -f "$path" ] || [ -L "$path" ]; then
    echo "left behind: $path" >&2
    left=1
  fi
done <"$scratch/files"
if compgen -G '/etc/systemd/system/*/moonsheet-server.service' >/dev/null ||
    [ -e /etc/systemd/system/moonsheet-server.service ] ||
    [ -L /etc/systemd/system/moonsheet-server.service ]; then
  echo "left behind: the service's links in /etc/systemd/system" >&2
  left=1
fi
[ "$left" -eq 0 ] || fail "removal left files behind"
echo "moonsheet-server installed, verified, served and removed cleanly"
