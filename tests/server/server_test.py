# SPDX-License-Identifier: MIT
"""moonsheet-server as clients meet it: feeds equal to moonsheet-cli's files,
HTTP caching and conditional requests, hostile input, operations, and
faults (a killed server, a full disk, a backup under load)."""
import gzip
import hashlib
import json
import os
import pathlib
import re
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import uuid

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
from server_support import CLI, SERVER, Server, cli_file, feed_window, unfolded_lines  # noqa: E402

# The properties that only the feed carries or that differ by design.
FEED_ONLY = ("DTSTAMP:", "X-WR-CALNAME:", "NAME:", "REFRESH-INTERVAL;", "X-PUBLISHED-TTL:")
# The name of a family's calendar where it gives none.
DEFAULT_NAME = "가족 음력 행사"


class ServerCase(unittest.TestCase):
    server_arguments = ()

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.state = self.folder.name
        self.server = Server(self.state, *self.server_arguments).start()

    def tearDown(self):
        self.server.stop()
        self.folder.cleanup()


class FeedTest(ServerCase):
    CALENDARS = [
        {"calendar": "official", "rows": ["3.15 아버지 생신", "윤4.2/전날 할아버지 제사"],
         "holidays": True},
        {"calendar": "official", "rows": [], "terms": True, "markLeap": True, "days": "1,15,last"},
        {"calendar": "model", "rows": ["11.30/알림:3 할머니 기일", "1.1 설, 새해; 떡국"],
         "holidays": True, "terms": True, "remind": "7,1", "remindAt": "20:30"},
        {"calendar": "official", "rows": ["# 주석", "8.15/전날/알림:없음 추석 준비"],
         "days": "none", "remind": "0", "name": "김씨네, 가족; 달력 " + "가" * 40},
    ]

    def test_feeds_equal_the_command_line_files(self):
        for choices in self.CALENDARS:
            with self.subTest(choices=choices):
                created = self.server.create(choices)
                status, headers, body = self.server.request("GET", created["feed"])
                self.assertEqual(status, 200)
                self.assertEqual(headers["content-type"], "text/calendar; charset=utf-8")
                first, last = feed_window(headers["etag"])
                self.assertEqual(last - first, 11, "last year through ten years ahead")
                feed = unfolded_lines(body.decode("utf-8"))
                expected = unfolded_lines(cli_file(choices, first, last).decode("utf-8"))
                self.assertEqual([l for l in feed if not l.startswith(FEED_ONLY)],
                                 [l for l in expected if not l.startswith(FEED_ONLY)])
                self.assertIn("REFRESH-INTERVAL;VALUE=DURATION:P1D", feed)
                self.assertIn("X-PUBLISHED-TTL:P1D", feed)
                stamps = {l for l in feed if l.startswith("DTSTAMP:")}
                self.assertEqual(len(stamps), 1, "one DTSTAMP, the calendar's change")
                # The family's name, or the default whatever the calendar holds,
                # as both properties.
                name = ("김씨네\\, 가족\\; 달력 " + "가" * 40 if "name" in choices
                        else DEFAULT_NAME)
                self.assertIn("X-WR-CALNAME:" + name, feed)
                self.assertIn("NAME:" + name, feed)

    def test_uids_stay_when_the_window_moves(self):
        choices = self.CALENDARS[0]
        created = self.server.create(choices)
        _, headers, body = self.server.request("GET", created["feed"])
        first, last = feed_window(headers["etag"])
        wider = unfolded_lines(cli_file(choices, first, last + 1).decode("utf-8"))

        def events(lines):
            found, uid = {}, None
            for line in lines:
                if line.startswith("UID:"):
                    uid = line
                elif line.startswith("SUMMARY:") and uid:
                    found[uid] = line
            return found
        now, later = events(unfolded_lines(body.decode())), events(wider)
        self.assertTrue(now)
        for uid, summary in now.items():
            self.assertEqual(later.get(uid), summary, uid)


class HttpTest(ServerCase):
    CHOICES = {"calendar": "official", "rows": ["3.15 아버지 생신"], "holidays": True}

    def test_conditional_feed_and_gzip_and_head(self):
        created = self.server.create(self.CHOICES)
        status, headers, plain = self.server.request("GET", created["feed"])
        self.assertEqual(status, 200)
        etag = headers["etag"]
        self.assertTrue(etag.startswith('"v1-') and not etag.startswith('W/'), etag)
        self.assertEqual(headers["cache-control"], "max-age=3600")
        self.assertEqual(headers["vary"], "Accept-Encoding")
        self.assertIn("GMT", headers["last-modified"])
        status, headers_304, body = self.server.request("GET", created["feed"],
                                                        headers={"If-None-Match": etag})
        self.assertEqual((status, body), (304, b""))
        self.assertEqual(headers_304["etag"], etag)
        status, zipped_headers, zipped = self.server.request(
            "GET", created["feed"], headers={"Accept-Encoding": "gzip"})
        self.assertEqual(zipped_headers["content-encoding"], "gzip")
        self.assertNotEqual(zipped_headers["etag"], etag)
        self.assertEqual(gzip.decompress(zipped), plain)
        status, _, _ = self.server.request("GET", created["feed"], headers={
            "If-None-Match": zipped_headers["etag"]})
        self.assertEqual(status, 304)
        status, refused, body = self.server.request("GET", created["feed"], headers={
            "Accept-Encoding": "gzip;q=0"})
        self.assertNotIn("content-encoding", refused)
        self.assertEqual(body, plain)
        status, head_headers, body = self.server.request("HEAD", created["feed"])
        self.assertEqual((status, body), (200, b""))
        self.assertEqual(int(head_headers["content-length"]), len(plain))
        self.assertEqual(head_headers["etag"], etag)
        # An edit changes the ETag, and the old one no longer matches.
        status, _, _ = self.server.replace(created, {**self.CHOICES, "terms": True}, 1)
        self.assertEqual(status, 200)
        status, new_headers, _ = self.server.request("GET", created["feed"],
                                                     headers={"If-None-Match": etag})
        self.assertEqual(status, 200)
        self.assertTrue(new_headers["etag"].startswith('"v2-'))

    def test_api_read_replace_and_preconditions(self):
        created = self.server.create(self.CHOICES)
        self.assertEqual(len(created["readId"]), 24)
        self.assertEqual(len(created["editSecret"]), 24)
        self.assertEqual(created["edit"], f"/#edit={created['readId']}.{created['editSecret']}")
        path = "/api/calendars/" + created["readId"]
        bearer = {"Authorization": "Bearer " + created["editSecret"]}
        status, headers, body = self.server.request("GET", path, headers=bearer)
        self.assertEqual((status, headers["etag"]), (200, '"v1"'))
        read = json.loads(body)
        self.assertEqual(read["rows"], self.CHOICES["rows"])
        self.assertEqual(read["version"], 1)
        status, _, body = self.server.request("PUT", path, self.CHOICES, bearer)
        self.assertEqual(status, 428, body)
        status, headers, body = self.server.replace(created, self.CHOICES, 1)
        self.assertEqual((status, json.loads(body), headers["etag"]), (200, {"version": 2}, '"v2"'))
        status, _, body = self.server.replace(created, {"rows": ["1.1 설"]}, 1)
        self.assertEqual(status, 412)
        self.assertIn("error", json.loads(body))
        status, _, body = self.server.request("GET", path, headers=bearer)
        self.assertEqual(json.loads(body)["version"], 2, "the stale replace stored nothing")

    def test_delete_of_another_version_is_refused_and_keeps_the_calendar(self):
        created = self.server.create(self.CHOICES)
        path = "/api/calendars/" + created["readId"]
        bearer = {"Authorization": "Bearer " + created["editSecret"]}
        status, _, _ = self.server.replace(created, {**self.CHOICES, "terms": True}, 1)
        self.assertEqual(status, 200)
        for tag in ('"v1"', '"v3"', '"v0"', "v2", "*"):
            with self.subTest(tag=tag):
                status, _, body = self.server.request("DELETE", path,
                                                      headers={**bearer, "If-Match": tag})
                self.assertEqual(status, 412, body)
                status, _, body = self.server.request("GET", path, headers=bearer)
                self.assertEqual((status, json.loads(body)["version"]), (200, 2))
                self.assertEqual(self.server.request("GET", created["feed"])[0], 200)
        status, _, _ = self.server.request("DELETE", path, headers={**bearer, "If-Match": '"v2"'})
        self.assertEqual(status, 200)
        self.assertEqual(self.server.request("GET", path, headers=bearer)[0], 410)

    def test_not_found_and_gone_say_nothing_of_other_links(self):
        created = self.server.create(self.CHOICES)
        unknown = "/c/" + "A" * 24 + ".ics"
        for path in (unknown, "/c/short.ics", "/api/calendars/" + "B" * 24):
            status, _, body = self.server.request("GET", path, headers={
                "Authorization": "Bearer " + created["editSecret"]})
            self.assertEqual(status, 404, path)
            self.assertNotIn(created["readId"].encode(), body)
        status, _, _ = self.server.request("DELETE", "/api/calendars/" + created["readId"],
                                           headers={"Authorization": "Bearer " + created["editSecret"]})
        self.assertEqual(status, 200)
        # The feed answers, empty, for the days of grace (DeletedFeedTest); the
        # API and the QR code are gone at once.
        for method, path in (("GET", "/api/calendars/" + created["readId"]),
                             ("GET", "/c/" + created["readId"] + ".svg")):
            status, _, _ = self.server.request(method, path, headers={
                "Authorization": "Bearer " + created["editSecret"]})
            self.assertEqual(status, 410, (method, path))

    def test_every_response_has_the_security_headers(self):
        created = self.server.create(self.CHOICES)
        for method, path in (("GET", created["feed"]), ("GET", "/nothing-here"),
                             ("GET", "/api/info"), ("GET", "/healthz"),
                             ("POST", "/api/calendars"), ("GET", "/c/" + created["readId"] + ".svg")):
            status, headers, _ = self.server.request(method, path)
            self.assertIn("default-src 'self'", headers.get("content-security-policy", ""),
                          (method, path, status))
            self.assertEqual(headers.get("referrer-policy"), "no-referrer")

    def test_info_and_qr_code(self):
        status, _, body = self.server.request("GET", "/api/info")
        self.assertEqual(status, 200)
        info = json.loads(body)
        self.assertIs(info["server"], True)
        self.assertEqual(info["deletedDays"], 90)
        created = self.server.create(self.CHOICES)
        status, headers, body = self.server.request("GET", "/c/" + created["readId"] + ".svg")
        self.assertEqual(status, 200)
        self.assertEqual(headers["content-type"], "image/svg+xml")
        self.assertIn(b"<svg", body)
        self.assertNotIn(created["readId"].encode(), body, "the link is drawn, not written")
        # A phone's camera subscribes to what the code holds: the webcal:// link.
        self.assertEqual(decoded_qr(body, self.folder.name),
                         f"webcal://127.0.0.1:{self.server.port}/c/{created['readId']}.ics")


def decoded_qr(svg, folder):
    """The text of the QR code in an SVG picture: drawn by rsvg-convert, read by zbarimg."""
    svg_path = pathlib.Path(folder) / "code.svg"
    png_path = pathlib.Path(folder) / "code.png"
    svg_path.write_bytes(svg)
    subprocess.run(["rsvg-convert", "--width", "400", "--background-color", "white",
                    "-o", str(png_path), str(svg_path)], check=True, timeout=60)
    done = subprocess.run(["zbarimg", "--quiet", "--raw", str(png_path)], capture_output=True,
                          text=True, timeout=60, check=False)
    if done.returncode != 0:
        raise AssertionError(f"zbarimg read no code: {done.stderr}")
    return done.stdout.strip()


class PublicUrlTest(ServerCase):
    server_arguments = ("--public-url", "https://calendar.example.org/")

    def test_qr_code_holds_the_public_address_as_webcal(self):
        created = self.server.create({"rows": ["3.15 아버지 생신"]})
        status, _, body = self.server.request("GET", "/c/" + created["readId"] + ".svg")
        self.assertEqual(status, 200)
        self.assertEqual(decoded_qr(body, self.folder.name),
                         f"webcal://calendar.example.org/c/{created['readId']}.ics")


class DeletedFeedTest(ServerCase):
    """A deleted calendar's feed: an empty calendar of the family's name for
    --deleted-days, with a new ETag, then 410; the API says so."""
    CHOICES = {"rows": ["3.15 아버지 생신", "11.30/전날 할아버지 제사"], "holidays": True,
               "remind": "7,1", "name": "김씨 집 제사"}

    def delete(self, created, language="ko"):
        status, _, body = self.server.request(
            "DELETE", "/api/calendars/" + created["readId"],
            headers={"Authorization": "Bearer " + created["editSecret"],
                     "Accept-Language": language})
        self.assertEqual(status, 200, body)
        return json.loads(body)

    def test_the_feed_is_an_empty_calendar_of_its_name_with_a_new_etag(self):
        created = self.server.create(self.CHOICES)
        status, headers, before = self.server.request("GET", created["feed"])
        self.assertEqual(status, 200)
        self.assertIn(b"BEGIN:VEVENT", before)
        answer = self.delete(created)
        # The API says what the delete does to the subscribers, and until when.
        until = answer["emptyFeedUntil"]
        self.assertRegex(until, r"^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z$")
        self.assertIn(until[:10], answer["message"])
        self.assertIn("빈 달력", answer["message"])
        self.assertEqual(answer["version"], 2)
        for method in ("GET", "HEAD"):
            status, after_headers, body = self.server.request(method, created["feed"], headers={
                "If-None-Match": headers["etag"]})
            self.assertEqual(status, 200, "the old ETag no longer matches")
            self.assertNotEqual(after_headers["etag"], headers["etag"])
        status, _, empty = self.server.request("GET", created["feed"])
        lines = unfolded_lines(empty.decode("utf-8"))
        self.assertNotIn("BEGIN:VEVENT", lines)
        self.assertEqual((lines[0], lines[-1]), ("BEGIN:VCALENDAR", "END:VCALENDAR"))
        self.assertIn("X-WR-CALNAME:김씨 집 제사", lines)
        self.assertIn("NAME:김씨 집 제사", lines)
        # Nothing of the family's rows or choices is kept or served.
        database = sqlite3.connect(os.path.join(self.state, "calendars.sqlite3"))
        try:
            (kept,), = database.execute("SELECT choices FROM calendars").fetchall()
        finally:
            database.close()
        for text in ("아버지", "할아버지", "7,1"):
            self.assertNotIn(text, kept)
        english = self.delete(self.server.create(self.CHOICES), "en")["message"]
        self.assertTrue(english.startswith("the calendar is deleted: until "), english)


class DeletedAtOnceTest(ServerCase):
    server_arguments = ("--deleted-days", "0")

    def test_without_days_the_feed_is_gone_at_once(self):
        created = self.server.create(DeletedFeedTest.CHOICES)
        status, _, body = self.server.request(
            "DELETE", "/api/calendars/" + created["readId"],
            headers={"Authorization": "Bearer " + created["editSecret"]})
        self.assertEqual(status, 200, body)
        answer = json.loads(body)
        self.assertNotIn("emptyFeedUntil", answer)
        self.assertIn("해지", answer["message"])
        for method in ("GET", "HEAD"):
            self.assertEqual(self.server.request(method, created["feed"])[0], 410)
        status, _, body = self.server.request("GET", "/api/info")
        self.assertEqual(json.loads(body)["deletedDays"], 0)


class HostileInputTest(ServerCase):
    server_arguments = ("--read-timeout", "2")

    def post(self, body, headers=None):
        headers = {"Content-Type": "application/json", **(headers or {})}
        status, _, data = self.server.request("POST", "/api/calendars", body, headers)
        return status, (json.loads(data) if data else None)

    def test_bad_bodies_get_400_with_the_field_and_store_nothing(self):
        cases = [
            (b"{", "", "JSON"),
            (b"[1,2]", "", "JSON"),
            (b"[" * 100000, "", "JSON"),
            ('{"rows":["3.15 아버지"],"calendar":"julian"}'.encode(), "calendar", "julian"),
            (b'{"rows":"3.15 x"}', "rows", None),
            ('{"rows":["3.15 a","13.1 b"]}'.encode(), "rows[1]", "rows:2:"),
            ('{"rows":["3.15 a\\n4.1 b"]}'.encode(), "rows[0]", None),
            ('{"rows":["3.15 \u202e아버지"]}'.encode(), "rows[0]", "U+202E"),
            ('{"rows":["3.15 a\\u0007b"]}'.encode(), "rows[0]", "\\x07"),
            ('{"name":"우리\u2067집"}'.encode(), "name", "U+2067"),
            ('{"name":"a\\u001bb"}'.encode(), "name", "\\x1b"),
            ('{"name":"' .encode() + b"x" * 101 + b'"}', "name", "100"),
            (b'{"days":"1,31"}', "days", "days takes lunar days"),
            (b'{"remind":"100"}', "remind", "remind takes days"),
            (b'{"remindAt":"24:00"}', "remindAt", "remindAt takes a time"),
            (b'{"holidays":"yes"}', "holidays", None),
            (b'{"colour":"red"}', "colour", None),
            (json.dumps({"rows": ["1.1 x"] * 10000}).encode(), "rows", "1000"),
        ]
        for body, field, words in cases:
            with self.subTest(body=body[:60]):
                status, answer = self.post(body, {"Accept-Language": "en"})
                self.assertEqual(status, 400)
                self.assertEqual(answer.get("field", ""), field)
                if words:
                    self.assertIn(words.replace("U+", "\\u").lower() if words.startswith("U+")
                                  else words, answer["error"])
                # The API names its JSON fields, never the command line's options.
                self.assertNotIn("--", answer["error"])
        self.assertEqual(self.count_calendars(), 0)

    def count_calendars(self):
        with sqlite3.connect(os.path.join(self.state, "calendars.sqlite3")) as db:
            return db.execute("SELECT COUNT(*) FROM calendars").fetchone()[0]

    def test_messages_are_the_command_lines(self):
        bad_rows = [["3.15 a", "4.31 b"], ["1.1 a", "x"], ["윤13.1 a"], ["2.2/eve/eve b"],
                    ["5.5 a\u202eb"], ["6.6"]]
        for rows in bad_rows:
            for language, locale in (("ko", "C.UTF-8"), ("en", "en_US.UTF-8")):
                with self.subTest(rows=rows, language=language):
                    status, answer = self.post(json.dumps({"rows": rows}).encode(),
                                               {"Accept-Language": language})
                    self.assertEqual(status, 400)
                    with tempfile.TemporaryDirectory() as folder:
                        with open(os.path.join(folder, "rows"), "w", encoding="utf-8") as events:
                            events.write("".join(row + "\n" for row in rows))
                        cli = subprocess.run([CLI, "--events", "rows", "2025", "2026"], cwd=folder,
                                             capture_output=True, text=True, check=False,
                                             env={**os.environ, "LC_ALL": locale, "LANG": locale})
                    self.assertEqual(cli.returncode, 2)
                    self.assertEqual("moonsheet-cli: " + answer["error"] + "\n", cli.stderr)
                    self.assertEqual(answer["field"], f"rows[{len(rows) - 1}]")

    def test_limits_on_size_type_and_origin(self):
        big = b'{"rows":["' + b"x" * (1 << 20) + b'"]}'
        status, answer = self.post(big)
        self.assertEqual(status, 413)
        status, _ = self.post(b'{"rows":[]}', {"Content-Type": "text/plain"})
        self.assertEqual(status, 415)
        status, _ = self.post(b'{"rows":[]}', {"Content-Type": "application/x-www-form-urlencoded"})
        self.assertEqual(status, 415)
        status, _ = self.post(b'{"rows":[]}', {"Sec-Fetch-Site": "cross-site"})
        self.assertEqual(status, 403)
        status, _ = self.post(b'{"rows":[]}', {"Origin": "https://evil.example"})
        self.assertEqual(status, 403)
        status, _ = self.post(b'{"rows":[]}', {"Origin": f"http://127.0.0.1:{self.server.port}",
                                               "Sec-Fetch-Site": "same-origin"})
        self.assertEqual(status, 201)
        self.assertEqual(self.count_calendars(), 1)

    def test_wrong_secrets(self):
        created = self.server.create({"rows": ["1.1 설"]})
        path = "/api/calendars/" + created["readId"]
        other = self.server.create({"rows": ["1.2 x"]})
        for authorization in (None, "Bearer", "Bearer " + other["editSecret"],
                              "Bearer " + created["readId"], "Basic " + created["editSecret"],
                              "Bearer " + created["editSecret"] + "x"):
            headers = {"Authorization": authorization} if authorization else {}
            for method, body in (("GET", None), ("PUT", {"rows": []}), ("DELETE", None)):
                status, _, _ = self.server.request(method, path, body, {**headers, "If-Match": '"v1"'})
                self.assertEqual(status, 403, (authorization, method))
        status, _, _ = self.server.request("GET", path, headers={
            "Authorization": "Bearer " + created["editSecret"]})
        self.assertEqual(status, 200)

    def test_slow_client_is_cut_and_others_are_served(self):
        slow = socket.create_connection(("127.0.0.1", self.server.port))
        slow.sendall(b"POST /api/calendars HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n")
        started = time.monotonic()
        status, _, _ = self.server.request("GET", "/healthz")
        self.assertEqual(status, 200)
        slow.settimeout(30)
        data = b""
        try:
            while chunk := slow.recv(4096):
                data += chunk
        except ConnectionResetError:
            pass
        self.assertLess(time.monotonic() - started, 15, "the read timeout cut the client")
        self.assertNotIn(b"201", data)
        slow.close()


class OperationsTest(ServerCase):
    # Every field a log line may hold, and what its value must be whole.
    LOG_FIELDS = {
        "time": re.compile(r"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}Z"),
        "event": re.compile(r"listening|request|stopping: finishing the requests in flight|stopped"
                            r"|model not loaded: feeds of the model calendar answer 503"
                            r"|no site folder: the page is not served \(--site\)"),
        "method": re.compile(r"GET|HEAD|POST|PUT|DELETE|OPTIONS|other"),
        "route": re.compile(r"feed|qr|calendars|calendar|api/info|healthz|readyz|metrics|api|site"),
        "calendar": re.compile(r"[0-9a-f]{10}"),
        "port": int, "status": int, "ms": float,
    }

    def test_logs_name_no_secret_row_or_name(self):
        # A name and rows made for this run alone: no time stamp, hash or
        # number of a log line can hold them by chance.
        marker = uuid.uuid4().hex
        name = f"홍씨 가족 {marker}"
        person = f"홍길동 {marker[::-1]}"
        created = self.server.create({"rows": [f"3.15 {person} 생신"], "name": name})
        self.server.request("GET", created["feed"])
        self.server.replace(created, {"rows": [f"3.16 {person} 생신"], "name": name}, 1)
        self.server.request("GET", "/api/calendars/" + created["readId"],
                            headers={"Authorization": "Bearer " + created["editSecret"]})
        self.assertEqual(self.server.stop(), 0)
        hidden = (created["readId"], created["editSecret"], marker, marker[::-1], name, person)
        lines = [json.loads(line) for line in self.server.log().splitlines()]
        for line in lines:
            self.assertEqual(list(line)[:2], ["time", "event"], line)
            for field, value in line.items():
                with self.subTest(field=field, line=line):
                    kind = self.LOG_FIELDS[field]
                    if kind is int:
                        self.assertIs(type(value), int)
                    elif kind is float:
                        self.assertIn(type(value), (int, float))
                        self.assertGreaterEqual(value, 0)
                    else:
                        self.assertIsInstance(value, str)
                        self.assertIsNotNone(kind.fullmatch(value), value)
                    for text in hidden:
                        self.assertNotIn(text, str(value))
        # Where Selenday is missing the server says so first; this server
        # has no site folder, which it says in one line.
        events = [line["event"] for line in lines if not line["event"].startswith("model not")]
        self.assertEqual(events, ["no site folder: the page is not served (--site)", "listening"]
                         + ["request"] * 4
                         + ["stopping: finishing the requests in flight", "stopped"])
        requests = [line for line in lines if line["event"] == "request"]
        self.assertEqual([(line["method"], line["route"], line["status"]) for line in requests],
                         [("POST", "calendars", 201), ("GET", "feed", 200),
                          ("PUT", "calendar", 200), ("GET", "calendar", 200)])
        self.assertNotIn("calendar", requests[0])
        # A calendar is named by the short hash of its read id, which cannot
        # lead back to the link.
        short_hash = hashlib.sha256(created["readId"].encode()).hexdigest()[:10]
        self.assertEqual([line["calendar"] for line in requests[1:]], [short_hash] * 3)

    def test_health_readiness_and_metrics(self):
        self.assertEqual(self.server.request("GET", "/healthz")[0], 200)
        self.assertEqual(self.server.request("GET", "/readyz")[0], 200)
        created = self.server.create({"rows": []})
        self.server.request("GET", created["feed"])
        self.server.request("GET", "/c/" + "A" * 24 + ".ics")
        status, headers, body = self.server.request("GET", "/metrics")
        self.assertEqual(status, 200)
        text = body.decode()
        self.assertIn('moonsheet_requests_total{route="feed",status="200"} 1', text)
        self.assertIn('moonsheet_requests_total{route="feed",status="404"} 1', text)
        self.assertIn('moonsheet_requests_total{route="calendars",status="201"} 1', text)
        self.assertIn("moonsheet_feed_generation_seconds_count 1", text)
        self.assertIn("moonsheet_database_errors_total 0", text)

    def test_sigterm_finishes_the_request_in_flight(self):
        body = json.dumps({"rows": ["1.1 설"]}).encode()
        connection = socket.create_connection(("127.0.0.1", self.server.port))
        connection.sendall(b"POST /api/calendars HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                           b"Content-Type: application/json\r\n"
                           b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body[:5])
        time.sleep(0.5)
        self.server.process.send_signal(15)
        time.sleep(0.5)
        self.assertIsNone(self.server.process.poll(), "still serving the request in flight")
        connection.sendall(body[5:])
        connection.settimeout(30)
        answer = b""
        while chunk := connection.recv(4096):
            answer += chunk
        connection.close()
        self.assertTrue(answer.startswith(b"HTTP/1.1 201"), answer[:100])
        self.assertEqual(self.server.process.wait(timeout=30), 0)
        with self.assertRaises(OSError):
            socket.create_connection(("127.0.0.1", self.server.port), timeout=2)

    def test_store_options_come_from_flags_and_their_environment(self):
        # While another connection holds the write lock, a creation waits out
        # the busy timeout and gets 503. Set above the default (5 s), the wait
        # shows which value the server took.
        cases = [("environment", {"MOONSHEET_BUSY_TIMEOUT": "6000"}, ()),
                 ("flag before environment", {"MOONSHEET_BUSY_TIMEOUT": "1"},
                  ("--busy-timeout", "6000"))]
        for name, environment, flags in cases:
            with self.subTest(name):
                self.server.stop()
                self.server = Server(self.state, *flags, environment=environment).start()
                lock = sqlite3.connect(os.path.join(self.state, "calendars.sqlite3"),
                                       isolation_level=None)
                try:
                    lock.execute("BEGIN IMMEDIATE")
                    started = time.monotonic()
                    status, headers, _ = self.server.request("POST", "/api/calendars",
                                                             {"rows": []})
                    waited = time.monotonic() - started
                    lock.execute("ROLLBACK")
                finally:
                    lock.close()
                self.assertEqual((status, headers.get("retry-after")), (503, "5"))
                self.assertGreaterEqual(waited, 6.0)
        # Values that cannot be used stop the server before it starts, naming
        # the flag or the variable.
        for arguments, environment, named in (
                (("--pool-size", "0"), {}, "--pool-size"),
                (("--busy-timeout", "soon"), {}, "--busy-timeout"),
                ((), {"MOONSHEET_STATEMENT_TIMEOUT": "-5"}, "MOONSHEET_STATEMENT_TIMEOUT"),
                (("--reconnect-delay", "3000"), {}, "--reconnect-delay-max")):
            with self.subTest(arguments=arguments, environment=environment):
                done = subprocess.run([SERVER, "--listen", "127.0.0.1:0", "--state", self.state,
                                       *arguments],
                                      env={**os.environ, **environment}, capture_output=True,
                                      text=True, timeout=60, check=False)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(named, done.stderr)

    def test_create_is_rate_limited_per_address(self):
        self.server.stop()
        self.server = Server(self.state, "--create-limit", "3").start()
        statuses = [self.server.request("POST", "/api/calendars", {"rows": []})[0] for _ in range(5)]
        self.assertEqual(statuses, [201, 201, 201, 429, 429])


class WriterLoop:
    """Clients that create and replace calendars until stopped, keeping what
    the server acknowledged: read id -> (edit secret, version)."""

    def __init__(self, server, clients=4):
        self.server = server
        self.acknowledged = {}
        self.lock = threading.Lock()
        self.running = True
        self.threads = [threading.Thread(target=self.work, args=(i,)) for i in range(clients)]

    def __enter__(self):
        for thread in self.threads:
            thread.start()
        return self

    def __exit__(self, *exc):
        self.running = False
        for thread in self.threads:
            thread.join()

    def snapshot(self):
        with self.lock:
            return dict(self.acknowledged)

    def work(self, number):
        mine = []
        while self.running:
            try:
                if len(mine) < 3 or number % 2:
                    created = self.server.create({"rows": [f"{number % 12 + 1}.1 r"]})
                    mine.append([created, 1])
                    with self.lock:
                        self.acknowledged[created["readId"]] = (created["editSecret"], 1)
                else:
                    entry = mine[len(mine) % 3]
                    status, _, body = self.server.replace(entry[0], {"rows": ["2.2 r"]}, entry[1])
                    if status == 200:
                        entry[1] = json.loads(body)["version"]
                        with self.lock:
                            self.acknowledged[entry[0]["readId"]] = (entry[0]["editSecret"], entry[1])
            except (OSError, AssertionError, http_errors()):
                time.sleep(0.01)


def http_errors():
    import http.client
    return http.client.HTTPException


class FaultTest(ServerCase):
    def check_acknowledged(self, acknowledged):
        for read_id, (secret, version) in acknowledged.items():
            status, _, body = self.server.request("GET", "/api/calendars/" + read_id,
                                                  headers={"Authorization": "Bearer " + secret})
            self.assertEqual(status, 200, read_id)
            self.assertGreaterEqual(json.loads(body)["version"], version)

    def integrity(self, path):
        with sqlite3.connect(path) as db:
            return db.execute("PRAGMA integrity_check").fetchone()[0]

    def test_kill_9_loses_no_acknowledged_write(self):
        with WriterLoop(self.server) as loop:
            time.sleep(3)
            self.server.kill()
            time.sleep(0.3)
        acknowledged = loop.snapshot()
        self.assertGreater(len(acknowledged), 10)
        self.assertEqual(self.integrity(os.path.join(self.state, "calendars.sqlite3")), "ok")
        self.server.start()
        self.check_acknowledged(acknowledged)

    def test_backup_under_load_holds_what_came_before(self):
        target = os.path.join(self.state, "copy.sqlite3")
        with WriterLoop(self.server) as loop:
            time.sleep(1.5)
            before = loop.snapshot()
            done = subprocess.run([SERVER, "backup", target, "--state", self.state],
                                  capture_output=True, text=True, timeout=120, check=False)
            time.sleep(0.5)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertGreater(len(before), 5)
        self.assertEqual(self.integrity(target), "ok")
        with sqlite3.connect(target) as db:
            stored = {row[0]: row[1] for row in db.execute("SELECT read_id, version FROM calendars")}
        for read_id, (_, version) in before.items():
            self.assertGreaterEqual(stored.get(read_id, 0), version, read_id)
        self.assertLess(len(stored), len(loop.snapshot()) + 1)

    def test_full_disk_gets_503_and_keeps_what_was_stored(self):
        disk = os.path.join(self.state, "disk")
        os.mkdir(disk)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=600k", "tmpfs", disk],
                                 capture_output=True, text=True, check=False)
        if mounted.returncode != 0:
            self.skipTest("cannot mount a tmpfs here: " + mounted.stderr.strip())
        try:
            self.server.stop()
            self.server = Server(disk, "--create-limit", "0").start()
            # The log is on the same small disk: it may fill too; the server
            # goes on without it.
            row = "1.1 " + "가" * 1000
            acknowledged, statuses = {}, []
            for number in range(200):
                status, _, body = self.server.request("POST", "/api/calendars",
                                                      {"rows": [row] * 10, "name": str(number)})
                statuses.append(status)
                if status == 201:
                    created = json.loads(body)
                    acknowledged[created["readId"]] = (created["editSecret"], 1)
                elif status == 503:
                    break
            self.assertIn(503, statuses)
            self.assertGreater(len(acknowledged), 0)
            self.assertEqual(self.server.request("GET", "/healthz")[0], 200)
            _, _, metrics = self.server.request("GET", "/metrics")
            errors = re.search(rb"^moonsheet_database_errors_total ([0-9]+)$", metrics, re.M)
            self.assertGreaterEqual(int(errors.group(1)), 1, "the store counted its errors")
            self.check_acknowledged(acknowledged)
            self.assertEqual(self.server.stop(), 0)
            self.assertEqual(self.integrity(os.path.join(disk, "calendars.sqlite3")), "ok")
        finally:
            self.server.stop()
            subprocess.run(["umount", "-l", disk], check=False)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]])
