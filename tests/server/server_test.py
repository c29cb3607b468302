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
from server_support import (CLI, NO_LIMITS, SERVER, Server, cli_file, feed_window,  # noqa: E402
                            unfolded_lines)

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

    def test_kept_feeds_and_revalidations_follow_each_change_at_once(self):
        # Feeds kept made and revalidations are answered on the I/O threads
        # from the versions the server knows: each change, and a delete, is
        # served at the next request, plain and packed.
        created = self.server.create(self.CHOICES)
        packed = {"Accept-Encoding": "gzip"}
        tags = {}
        for name, headers in (("plain", {}), ("gzip", packed)):
            for _ in range(2):  # made, then kept
                status, answer, body = self.server.request("GET", created["feed"], headers=headers)
                self.assertEqual(status, 200)
            tags[name] = answer["etag"]
            status, _, _ = self.server.request("GET", created["feed"],
                                               headers={**headers, "If-None-Match": tags[name]})
            self.assertEqual(status, 304)
        status, _, _ = self.server.replace(created, {**self.CHOICES, "rows": ["7.7 이모 생신"]}, 1)
        self.assertEqual(status, 200)
        for name, headers in (("plain", {}), ("gzip", packed)):
            status, answer, body = self.server.request(
                "GET", created["feed"], headers={**headers, "If-None-Match": tags[name]})
            self.assertEqual(status, 200, name)
            self.assertTrue(answer["etag"].startswith('"v2-'), answer["etag"])
            text = gzip.decompress(body) if name == "gzip" else body
            self.assertIn("이모 생신", text.decode())
            self.assertNotIn("아버지 생신", text.decode())
        status, _, body = self.server.request(
            "DELETE", "/api/calendars/" + created["readId"],
            headers={"Authorization": "Bearer " + created["editSecret"]})
        self.assertEqual(status, 200, body)

        def expect_empty_calendar(version):
            for headers in ({}, packed, {"If-None-Match": tags["plain"]}):
                status, answer, body = self.server.request("GET", created["feed"], headers=headers)
                self.assertEqual(status, 200, headers)
                self.assertTrue(answer["etag"].startswith(f'"v{version}-'), answer["etag"])
                text = gzip.decompress(body) if "Accept-Encoding" in headers else body
                self.assertIn("BEGIN:VCALENDAR", text.decode())
                self.assertNotIn("BEGIN:VEVENT", text.decode())

        expect_empty_calendar(3)

        def change_stopped(sql):
            # The database changes only while no server holds it.
            self.assertEqual(self.server.stop(), 0)
            database = sqlite3.connect(os.path.join(self.state, "calendars.sqlite3"),
                                       isolation_level=None)
            try:
                database.execute(sql, (created["readId"],))
            finally:
                database.close()
            self.server.start()

        # A calendar deleted before deletes kept its name: the empty calendar
        # of the default name; then 410 once the days of grace are over.
        change_stopped("UPDATE calendars SET version = version + 1, choices = NULL"
                       " WHERE read_id = ?")
        expect_empty_calendar(4)
        change_stopped("UPDATE calendars SET changed_at = changed_at - 91 * 86400"
                       " WHERE read_id = ?")
        for headers in ({}, packed, {"If-None-Match": tags["plain"]}):
            self.assertEqual(self.server.request("GET", created["feed"], headers=headers)[0],
                             410, headers)

    def generations(self):
        _, _, metrics = self.server.request("GET", "/metrics")
        found = re.search(rb"^moonsheet_feed_generation_seconds_count ([0-9]+)$", metrics, re.M)
        return int(found.group(1))

    def test_a_feed_is_made_once_per_change_however_many_clients_ask_at_once(self):
        created = self.server.create({**self.CHOICES, "terms": True, "days": "1,5,10,15,20,25,last"})
        clients = 16
        for version in (1, 2):
            start = threading.Barrier(clients)
            answers = [None] * clients

            def fetch(number):
                headers = {"Accept-Encoding": "gzip"} if number % 2 else {}
                start.wait()
                answers[number] = self.server.request("GET", created["feed"], headers=headers)

            before = self.generations()
            threads = [threading.Thread(target=fetch, args=(n,)) for n in range(clients)]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join()
            self.assertEqual(self.generations() - before, 1, f"version {version}")
            plain = {answer[2] for number, answer in enumerate(answers) if number % 2 == 0}
            packed = {answer[2] for number, answer in enumerate(answers) if number % 2}
            self.assertEqual([answer[0] for answer in answers], [200] * clients)
            self.assertEqual(len(plain), 1)
            self.assertEqual(len(packed), 1)
            self.assertEqual(gzip.decompress(packed.pop()), plain.pop())
            self.assertTrue(all(("content-encoding" in answer[1]) == bool(number % 2)
                                for number, answer in enumerate(answers)))
            status, _, _ = self.server.replace(created, {**self.CHOICES, "name": str(version)},
                                               version)
            self.assertEqual(status, 200)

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
            # Lists beyond the events file's rules, repeats counted.
            (json.dumps({"remind": ",".join(["1"] * 10000)}).encode(), "remind", "remind takes"),
            (json.dumps({"remind": "1,1,1,1,1,1"}).encode(), "remind", "remind takes"),
            (json.dumps({"days": ",".join(["15"] * 10000)}).encode(), "days", "days takes"),
            (json.dumps({"rows": ["1.1/알림:" + ",".join(["1"] * 1000) + " x"]}).encode(),
             "rows[0]", "rows:1:"),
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
        day = 24 * 3600
        # The stored choices of {"rows": []} are 77 bytes: room for two in 200.
        cases = [(("--create-limit", "3"), 3, range(60, 61)),
                 (("--create-limit", "0", "--create-daily-limit", "2"), 2, range(day - 600, day + 1)),
                 (("--create-limit", "0", "--store-daily-bytes", "200"), 2, range(day - 600, day + 1))]
        for arguments, allowed, retry in cases:
            with self.subTest(arguments=arguments):
                self.server.stop()
                self.server = Server(self.state, *arguments).start()
                answers = [self.server.request("POST", "/api/calendars", {"rows": []})
                           for _ in range(allowed + 2)]
                self.assertEqual([answer[0] for answer in answers],
                                 [201] * allowed + [429, 429])
                self.assertIn(int(answers[-1][1]["retry-after"]), retry)


class LargeCalendarsTest(ServerCase):
    """Sixty clients on sixty calendars at the feed budget while a family
    fetches its small feed: every large feed is served whole or refused with
    503 and Retry-After, the family is always served, and the server's peak
    memory stays under 500 MB. Bounded for CI (each client fetches its feed
    twice); the latencies are printed, not asserted (scripts/bench-server
    measures them)."""
    # Every client comes from 127.0.0.1: the cap of connections per address
    # is raised above the clients', as for clients behind a proxy.
    server_arguments = (*NO_LIMITS, "--connections-per-address", "200")
    CLIENTS = 60
    PEAK_RSS_KIB = 500 * 1024

    @staticmethod
    def heavy(rows, name=""):
        """Every day marker, five reminders, holidays and terms: the heaviest
        rows there are."""
        return {"days": ",".join(str(day) for day in range(1, 31)) + ",last",
                "remind": "30,7,3,1,0", "holidays": True, "terms": True, "name": name,
                "rows": [f"{row % 12 + 1}.{row % 29 + 1} 가족 {row}" for row in range(rows)]}

    def largest_rows(self):
        """The most rows the server's feed budget takes, found by asking it."""
        low, high = 1, 1000
        while low < high:
            middle = (low + high + 1) // 2
            status, _, body = self.server.request("POST", "/api/calendars", self.heavy(middle))
            if status == 201:
                low = middle
            else:
                self.assertEqual(status, 400, body[:200])
                high = middle - 1
        return low

    def test_sixty_clients_on_calendars_at_the_budget(self):
        rows = self.largest_rows()
        self.assertLess(rows, 1000, "the budget, not the rows' limit, decides")
        feeds = [self.server.create(self.heavy(rows, f"큰 달력 {n}"))["feed"]
                 for n in range(self.CLIENTS)]
        family = self.server.create({"rows": ["3.15 아버지 생신"], "holidays": True})["feed"]
        self.assertEqual(self.server.request("GET", family)[0], 200)
        start = threading.Barrier(self.CLIENTS + 1)
        statuses, latencies, problems = [], [], []
        lock = threading.Lock()
        running = [True]

        def large(feed):
            start.wait()
            for _ in range(2):
                try:
                    status, headers, body = self.server.request(
                        "GET", feed, headers={"Accept-Encoding": "gzip"}, timeout=120)
                except OSError as error:
                    status, headers, body = str(error), {}, b""
                with lock:
                    statuses.append(status)
                    if status == 200:
                        plain = gzip.decompress(body)
                        if not plain.endswith(b"END:VCALENDAR\r\n") or len(plain) > 4 << 20:
                            problems.append(f"a large feed of {len(plain)} bytes, or cut short")
                    elif status != 503 or "retry-after" not in headers:
                        problems.append(f"a large feed answered {status}")

        def normal():
            start.wait()
            while running[0]:
                began = time.monotonic()
                status, _, _ = self.server.request("GET", family,
                                                   headers={"Accept-Encoding": "gzip"})
                with lock:
                    latencies.append(time.monotonic() - began)
                    if status != 200:
                        problems.append(f"the family's feed answered {status}")
                time.sleep(0.01)

        threads = [threading.Thread(target=large, args=(feed,)) for feed in feeds]
        watcher = threading.Thread(target=normal)
        for thread in threads + [watcher]:
            thread.start()
        for thread in threads:
            thread.join()
        running[0] = False
        watcher.join()
        with open(f"/proc/{self.server.process.pid}/status", encoding="ascii") as status_file:
            peak = int(re.search(r"^VmHWM:\s+(\d+) kB", status_file.read(), re.M).group(1))
        self.assertEqual(problems, [])
        self.assertEqual(len(statuses), 2 * self.CLIENTS)
        self.assertIn(200, statuses)
        if os.environ.get("MOONSHEET_SANITIZED") != "1":
            self.assertLess(peak, self.PEAK_RSS_KIB)
        latencies.sort()
        p99 = latencies[min(len(latencies) - 1, int(len(latencies) * 0.99))]
        print(f"\n{self.CLIENTS} clients on calendars of {rows} heavy rows: "
              f"{statuses.count(200)} served, {statuses.count(503)} 503; the family's feed "
              f"{len(latencies)} times, p99 {p99 * 1000:.0f} ms; peak RSS {peak / 1024:.0f} MiB",
              file=sys.stderr)


def mode_of(path):
    return os.stat(path).st_mode & 0o7777


class StateFolderTest(unittest.TestCase):
    """The state folder and the files in it are the owner's alone, whatever
    the umask; a folder others may write is refused, naming it."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def run_server(self, state, *arguments):
        return subprocess.run([SERVER, "--listen", "127.0.0.1:0", "--state", state, *arguments],
                              capture_output=True, text=True, timeout=60, check=False)

    def test_files_are_the_owners_alone_whatever_the_umask(self):
        state = os.path.join(self.folder.name, "state")
        os.mkdir(state, 0o700)
        # An older server's database, readable by everyone, is made 0600.
        with sqlite3.connect(os.path.join(state, "calendars.sqlite3")) as db:
            db.execute("CREATE TABLE leftover (x)")
        os.chmod(os.path.join(state, "calendars.sqlite3"), 0o644)
        server = Server(state, *NO_LIMITS, umask=0).start()
        try:
            server.create({"rows": ["3.15 아버지 생신"]})
            copy = os.path.join(self.folder.name, "copy.sqlite3")
            done = subprocess.run([SERVER, "backup", copy, "--state", state], umask=0,
                                  capture_output=True, text=True, timeout=60, check=False)
            self.assertEqual(done.returncode, 0, done.stderr)
            for name in ("calendars.sqlite3", "calendars.sqlite3-wal", "calendars.sqlite3-shm"):
                with self.subTest(name=name):
                    self.assertEqual(oct(mode_of(os.path.join(state, name))), oct(0o600))
            self.assertEqual(oct(mode_of(copy)), oct(0o600))
            self.assertEqual([name for name in os.listdir(self.folder.name)
                              if name not in ("state", "copy.sqlite3")], [], "no file left")
        finally:
            server.stop()

    def test_missing_folder_is_made_0700_and_a_missing_parent_is_named(self):
        state = os.path.join(self.folder.name, "new")
        server = Server(self.folder.name, "--state", state, umask=0).start()
        try:
            self.assertEqual(oct(mode_of(state)), oct(0o700))
            self.assertEqual(oct(mode_of(os.path.join(state, "calendars.sqlite3"))), oct(0o600))
        finally:
            server.stop()
        deeper = os.path.join(self.folder.name, "missing", "state")
        done = self.run_server(deeper)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr.count("\n"), 1, done.stderr)
        self.assertIn(os.path.join(self.folder.name, "missing") + " does not exist", done.stderr)
        self.assertNotIn("unable to open", done.stderr.lower())
        self.assertFalse(os.path.exists(os.path.dirname(deeper)))

    def test_a_second_server_on_the_folder_is_refused(self):
        # One server writes a state folder's database, and knows its
        # calendars' versions from its own writes; several instances share
        # PostgreSQL instead.
        state = os.path.join(self.folder.name, "state")
        server = Server(self.folder.name, "--state", state).start()
        try:
            done = self.run_server(state)
            self.assertEqual(done.returncode, 1)
            self.assertEqual(done.stderr.count("\n"), 1, done.stderr)
            self.assertIn("another moonsheet-server uses the folder " + state, done.stderr)
            self.assertIn("PostgreSQL", done.stderr)
        finally:
            self.assertEqual(server.stop(), 0)
        Server(state).start().stop()

    def test_folder_others_may_write_is_refused(self):
        cases = [(0o777, True), (0o770, True), (0o702, True), (0o1777, True),
                 (0o755, False), (0o750, False), (0o700, False)]
        for mode, refused in cases:
            with self.subTest(mode=oct(mode)):
                state = os.path.join(self.folder.name, f"state{mode:o}")
                os.mkdir(state)
                os.chmod(state, mode)
                if refused:
                    done = self.run_server(state)
                    self.assertEqual(done.returncode, 1)
                    self.assertIn(state, done.stderr)
                    self.assertIn(f"{mode:04o}", done.stderr)
                    self.assertEqual(os.listdir(state), [], "nothing made in it")
                else:
                    Server(state).start().stop()
                    self.assertIn("calendars.sqlite3", os.listdir(state))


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
        # Enough writers, with no creation limit, that their writes share
        # transactions (group commit) when the server is killed.
        self.server.stop()
        self.server = Server(self.state, *NO_LIMITS).start()
        with WriterLoop(self.server, clients=16) as loop:
            time.sleep(3)
            self.server.kill()
            time.sleep(0.3)
        acknowledged = loop.snapshot()
        self.assertGreater(len(acknowledged), 100)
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

    def test_backup_onto_the_live_database_is_refused_and_harms_nothing(self):
        live = os.path.join(self.state, "calendars.sqlite3")
        links = os.path.join(self.state, "links")
        os.mkdir(links)
        os.symlink(live, os.path.join(links, "symbolic"))
        os.link(live, os.path.join(links, "hard"))
        os.symlink(os.path.join(links, "symbolic"), os.path.join(links, "chain"))
        targets = [live, live + "-wal", live + "-shm", live + "-journal",
                   os.path.join(self.state, ".", "calendars.sqlite3"),
                   os.path.join(links, "..", "calendars.sqlite3"),
                   os.path.join(links, "symbolic"), os.path.join(links, "hard"),
                   os.path.join(links, "chain")]
        with WriterLoop(self.server) as loop:
            time.sleep(1)
            for target in targets:
                with self.subTest(target=target):
                    done = subprocess.run([SERVER, "backup", target, "--state", self.state],
                                          capture_output=True, text=True, timeout=120,
                                          check=False)
                    self.assertEqual(done.returncode, 1, done.stderr)
                    self.assertIn("live database", done.stderr)
            time.sleep(0.5)
        acknowledged = loop.snapshot()
        self.assertGreater(len(acknowledged), 5)
        self.assertFalse(os.path.exists(live + "-journal"))
        # The server's last connection checkpoints the log into the file as
        # it stops; the file is whole and holds every acknowledged write.
        self.assertEqual(self.server.stop(), 0)
        self.assertFalse(os.path.exists(live + "-wal"))
        self.assertEqual(self.integrity(live), "ok")
        self.server.start()
        self.assertEqual(self.server.request("GET", "/readyz")[0], 200)
        self.check_acknowledged(acknowledged)

    def mount_tmpfs(self, folder, size):
        """A small file system of its own at the folder (0700, as a state
        folder must be), unmounted before the state folder goes; the test
        skips where it cannot be mounted."""
        os.mkdir(folder)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size},mode=0700", "tmpfs",
                                  folder], capture_output=True, text=True, check=False)
        if mounted.returncode != 0:
            self.skipTest("cannot mount a tmpfs here: " + mounted.stderr.strip())

    def tearDown(self):
        self.server.stop()
        disk = os.path.join(self.state, "disk")
        if os.path.ismount(disk):
            subprocess.run(["umount", "-l", disk], check=False)
        super().tearDown()

    def test_readyz_says_503_while_the_disk_is_full(self):
        # A read-only file system is refused alike (the probe's write fails),
        # but a file system cannot be made read-only here while the server
        # holds its files open for writing.
        disk = os.path.join(self.state, "disk")
        self.mount_tmpfs(disk, "4m")
        self.server.stop()
        log = tempfile.TemporaryDirectory()
        self.addCleanup(log.cleanup)
        self.server = Server(disk, *NO_LIMITS)
        self.server.log_path = os.path.join(log.name, "server.log")
        self.server.start()
        created = self.server.create({"rows": ["3.15 아버지 생신"]})
        self.assertEqual(self.server.request("GET", "/readyz")[0], 200)
        for round_number in range(2):
            filler = os.path.join(disk, "filler")
            descriptor = os.open(filler, os.O_WRONLY | os.O_CREAT, 0o600)
            try:
                while True:
                    os.write(descriptor, b"\0" * 4096)
            except OSError:
                pass
            finally:
                os.close(descriptor)
            try:
                self.assertEqual(self.server.request("GET", "/readyz")[0], 503, round_number)
                self.assertEqual(self.server.request("GET", "/healthz")[0], 200)
                self.assertEqual(self.server.request("GET", created["feed"])[0], 200,
                                 "what is stored stays readable")
            finally:
                os.unlink(filler)
            self.assertEqual(self.server.request("GET", "/readyz")[0], 200)
            self.server.create({"rows": ["1.1 설"]})

    def test_full_disk_gets_503_and_keeps_what_was_stored(self):
        disk = os.path.join(self.state, "disk")
        self.mount_tmpfs(disk, "600k")
        try:
            self.server.stop()
            self.server = Server(disk, *NO_LIMITS).start()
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


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]])
