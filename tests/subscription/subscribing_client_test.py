#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A real subscribing client: vdirsyncer (Debian) syncs a family's feed from
moonsheet-server through its http storage into a folder, khal reads that
folder with no warning, and after an edit through the API and a new sync the
folder holds the change, every event once, and nothing of before. After the
calendar is deleted, its feed is an empty calendar of the family's name that
python3-icalendar and khal read, a sync empties the folder, and once the days
of grace are over the feed is gone.

Environment: MOONSHEET_SERVER, MOONSHEET_CLI (the programs)."""

import collections
import json
import os
import pathlib
import re
import sqlite3
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
import server_support  # noqa: E402
from icalendar import Calendar  # noqa: E402

FAMILY = {"calendar": "official",
          "rows": ["3.15 아버지 생신", "윤4.2/전날 할아버지 제사", "11.30/알림:7,1 할머니 제사"],
          "holidays": True, "terms": False, "markLeap": False, "days": "1,15", "remind": "1"}
# The edit: a name changed, a row gone, a row added, and the terms.
EDITED = dict(FAMILY, rows=["3.15 아버지 칠순", "11.30/알림:7,1 할머니 제사", "8.2 어머니 생신"],
              terms=True)
# The days a deleted calendar's feed stays empty before it is gone: the
# server's default.
GRACE_DAYS = 90


class Client:
    """vdirsyncer and khal, each with its own configuration in a scratch folder."""

    def __init__(self, folder, feed_url):
        self.folder = pathlib.Path(folder)
        self.calendar = self.folder / "calendar"
        self.calendar.mkdir()
        self.vdirsyncer_config = self.folder / "vdirsyncer.conf"
        self.vdirsyncer_config.write_text(
            f'[general]\nstatus_path = "{self.folder / "status"}/"\n'
            '[pair family]\na = "family_feed"\nb = "family_folder"\ncollections = null\n'
            'conflict_resolution = "a wins"\n'
            f'[storage family_feed]\ntype = "http"\nurl = "{feed_url}"\n'
            f'[storage family_folder]\ntype = "filesystem"\npath = "{self.calendar}/"\n'
            'fileext = ".ics"\n', encoding="utf-8")
        self.khal_config = self.folder / "khal.conf"
        self.khal_config.write_text(
            f"[calendars]\n[[family]]\npath = {self.calendar}\ntype = calendar\n"
            "[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\n"
            "longdateformat = %Y-%m-%d\ndatetimeformat = %Y-%m-%d %H:%M\n"
            "longdatetimeformat = %Y-%m-%d %H:%M\n", encoding="utf-8")
        self.environment = dict(os.environ, HOME=str(self.folder),
                                XDG_CONFIG_HOME=str(self.folder), XDG_DATA_HOME=str(self.folder),
                                LC_ALL="C.UTF-8")

    def run(self, command):
        result = subprocess.run(command, capture_output=True, text=True, env=self.environment,
                                stdin=subprocess.DEVNULL, timeout=600, check=False)
        if result.returncode != 0:
            raise AssertionError(f"{command[0]} failed: {result.stdout}{result.stderr}")
        return result

    def sync(self, force_delete=False):
        """force_delete: let a feed that became empty empty the folder, which
        vdirsyncer otherwise refuses to do without being told."""
        if not (self.folder / "status").exists():
            self.run(["vdirsyncer", "-c", str(self.vdirsyncer_config), "discover"])
        result = self.run(["vdirsyncer", "-c", str(self.vdirsyncer_config), "sync",
                           *(["--force-delete"] if force_delete else [])])
        self.assert_quiet("vdirsyncer", result.stderr, allowed=("Syncing family",
                                                                "Copying (uploading) item",
                                                                "Copying (updating) item",
                                                                "Deleting item"))

    def khal_list(self, first, last):
        """khal's list of the days from first to last (YYYY-MM-DD); khal must not warn."""
        result = self.run(["khal", "-c", str(self.khal_config), "list", "--format",
                           "{start-date} {title}", first, last])
        self.assert_quiet("khal", result.stderr)
        return [line for line in result.stdout.splitlines()
                if line and line[0].isdigit() and " " in line]

    @staticmethod
    def assert_quiet(program, stderr, allowed=()):
        """Nothing on standard error but the progress lines the program always prints."""
        unexpected = [line for line in stderr.splitlines()
                      if line.strip() and not line.startswith(allowed)]
        if unexpected:
            raise AssertionError(f"{program} said: {unexpected}")

    def folder_events(self):
        """(UID, the event's lines without DTSTAMP) of every event in the synced folder."""
        found = []
        for path in sorted(self.calendar.glob("*.ics")):
            content = path.read_bytes()
            for event in server_support.events(content):
                uid = next(line for line in event if line.startswith(b"UID:"))
                found.append((uid, event))
        return found


def without_uid(event):
    return sorted(line for line in event if not line.startswith(b"UID:"))


class SubscribingClientTest(unittest.TestCase):
    def test_vdirsyncer_follows_an_edit_and_khal_reads_it_cleanly(self):
        with server_support.running_server() as server, tempfile.TemporaryDirectory() as scratch:
            created = server.create(FAMILY)
            read_id = created["readId"]
            client = Client(scratch, f"{server.base}/c/{read_id}.ics")

            def check(choices, present, absent):
                synced = client.folder_events()
                uids = collections.Counter(uid for uid, _ in synced)
                self.assertEqual([uid for uid, count in uids.items() if count > 1], [])
                # The feed has the command line's events, and the folder holds
                # each of them once. vdirsyncer's http storage orders an event's
                # lines its own way and names each event by a hash of its
                # content (DTSTAMP left out) instead of its UID.
                feed, (first, last) = server.feed(read_id)
                self.assertEqual(server_support.events(feed),
                                 server_support.cli_events(choices, first, last))
                self.assertEqual(sorted(without_uid(event) for _, event in synced),
                                 sorted(without_uid(event)
                                        for event in server_support.events(feed)))
                listed = client.khal_list(f"{first}-01-01", f"{last}-12-31")
                titles = collections.Counter(line.split(" ", 1)[1] for line in listed)
                for name in present:
                    # Once a lunar year: one or two a solar year, over the whole window.
                    self.assertGreaterEqual(titles[name], last - first, (name, titles))
                for name in absent:
                    self.assertEqual(titles[name], 0, name)

            client.sync()
            check(FAMILY, ["아버지 생신", "할머니 제사", "설날 (1.1)"], ["아버지 칠순", "입춘"])
            status, _, body = server.replace(created, EDITED, created["version"])
            self.assertEqual(status, 200, body)
            client.sync()
            check(EDITED, ["아버지 칠순", "할머니 제사", "어머니 생신", "입춘"],
                  ["아버지 생신", "할아버지 제사 (기일 전날)"])

    def test_deleting_empties_the_synced_folder_then_the_feed_is_gone(self):
        named = dict(FAMILY, name="김씨 집 제사")
        with server_support.running_server() as server, tempfile.TemporaryDirectory() as scratch:
            created = server.create(named)
            read_id = created["readId"]
            client = Client(scratch, f"{server.base}/c/{read_id}.ics")
            client.sync()
            self.assertGreater(len(client.folder_events()), 100)

            status, _, body = server.request(
                "DELETE", f"/api/calendars/{read_id}",
                headers={"Authorization": "Bearer " + created["editSecret"]})
            self.assertEqual(status, 200, body)
            self.assertIn("emptyFeedUntil", json.loads(body))

            # The feed: a calendar with the family's name and no event, as
            # python3-icalendar reads it, and khal lists it without a warning.
            status, headers, feed = server.request("GET", f"/c/{read_id}.ics")
            self.assertEqual(status, 200)
            self.assertTrue(headers["content-type"].startswith("text/calendar"), headers)
            calendar = Calendar.from_ical(feed)
            self.assertEqual(calendar.name, "VCALENDAR")
            self.assertEqual(str(calendar["X-WR-CALNAME"]), "김씨 집 제사")
            self.assertEqual(str(calendar["NAME"]), "김씨 집 제사")
            self.assertEqual([c.name for c in calendar.subcomponents], [])

            # The subscribed client takes it: a sync removes every event.
            # (vdirsyncer asks to be told before it empties a whole folder; the
            # calendar apps of phones simply follow the feed.)
            client.sync(force_delete=True)
            self.assertEqual(client.folder_events(), [])
            self.assertEqual(list(client.calendar.glob("*.ics")), [])
            (client.calendar / "feed.ics").write_bytes(feed)
            first, last = server_support.feed_window(headers["etag"])
            self.assertEqual(client.khal_list(f"{first}-01-01", f"{last}-12-31"), [])

            # The days of grace run from the delete's time: moved back past
            # them, as if they had gone by, the feed is gone. (The file is
            # changed with the server stopped: while it runs, it is the
            # file's only writer.)
            self.assertEqual(server.stop(), 0)
            database = sqlite3.connect(os.path.join(server.state, "calendars.sqlite3"))
            try:
                with database:
                    database.execute("UPDATE calendars SET changed_at = changed_at - ?",
                                     (GRACE_DAYS * 86400,))
            finally:
                database.close()
            server.start()
            for method in ("GET", "HEAD"):
                self.assertEqual(server.request(method, f"/c/{read_id}.ics")[0], 410, method)

    def test_titles_and_holidays_on_marked_days_are_the_command_lines(self):
        # (choices, titles khal lists in every year of the window, titles it
        # never lists), the titles as patterns.
        rows = ["11.30/전날/별세:2019 할아버지 제사", "3.15/생년:1956 어머니 생신",
                "윤4.2/전날/생년:1930/별세:2000 증조 제사"]
        cases = [
            (dict(calendar="official", rows=rows, holidays=True),
             [r"할아버지 제사 \(\d+주기, 기일 전날\)", r"어머니 생신 \(만 \d+세\)",
              r"증조 제사 \(만 \d+세, \d+주기, 기일 전날\)", r"설날 \(1\.1\)", r"추석 \(8\.15\)",
              r"칠석", r"1\.5"],
             [r"설날", r"추석", r"1\.1", r"8\.15", r".*\) \(.*"]),
            (dict(calendar="official", rows=rows, holidays=True, days="none"),
             [r"설날", r"추석", r"할아버지 제사 \(\d+주기, 기일 전날\)"],
             [r"설날 \(.*", r"\d+\.\d+"]),
            (dict(calendar="model", rows=rows[:1], holidays=True, markLeap=True,
                  days="1,15,last"),
             [r"설날 \(1\.1\)", r"정월대보름 \(1\.15\)", r"단오", r"할아버지 제사 \(\d+주기, 기일 전날\)"],
             [r"단오 \(.*", r"1\.1"]),
        ]
        with server_support.running_server() as server:
            for choices, present, absent in cases:
                with self.subTest(choices=choices), tempfile.TemporaryDirectory() as scratch:
                    created = server.create(choices)
                    feed, (first, last) = server.feed(created["readId"])
                    self.assertEqual(server_support.events(feed),
                                     server_support.cli_events(choices, first, last))
                    client = Client(scratch, f"{server.base}/c/{created['readId']}.ics")
                    client.sync()
                    titles = [line.split(" ", 1)[1]
                              for line in client.khal_list(f"{first}-01-01", f"{last}-12-31")]
                    for pattern in present:
                        matching = [t for t in titles if re.fullmatch(pattern, t)]
                        self.assertGreaterEqual(len(matching), last - first, pattern)
                    for pattern in absent:
                        self.assertEqual([t for t in titles if re.fullmatch(pattern, t)], [],
                                         pattern)


if __name__ == "__main__":
    unittest.main()
