# SPDX-License-Identifier: MIT
"""What every front end's file must be, checked with the clients users meet:
valid iCalendar as python3-icalendar reads it, imported into khal (a scratch
configuration) and listed by it without a word on stderr or a warning; and
the reminder times of the rows below read as set.

As a script, for the front ends that run outside a Python test (the Windows
dialog under wine):
  calendar_check.py default FILE...    each file is valid and khal takes it
  calendar_check.py reminders FILE     and its reminders fall as REMINDER_ROWS say
"""
import datetime
import os
import re
import subprocess
import sys
import tempfile
import unittest

import icalendar

# The rows of the file each front end makes by default: a family day or two.
FAMILY_ROWS = ["3.15 어머니 생신", "11.30/전날 할아버지 제사"]

# Rows with an age, an anniversary count and a reminder at a time of the row's
# own; the other row's reminder comes from REMIND at REMIND_AT.
REMINDER_ROWS = ["3.15/생년:1956/알림:1@18:00 어머니 생신", "11.30/별세:2019 할아버지 제사"]
REMIND = "1"
REMIND_AT = "20:30"
REMINDER_YEARS = (2025, 2026)
# Each title of REMINDER_ROWS, and its reminders: (days before, time of day).
EXPECTED_REMINDERS = {
    r"어머니 생신 \(만 \d+세\)": [(1, datetime.time(18, 0))],
    r"할아버지 제사 \(\d+주기\)": [(1, datetime.time(20, 30))],
}

# The longest content line iCalendar allows, in octets.
MAX_LINE_OCTETS = 75


def check_valid(test, content):
    """content: a file's bytes. Lines end in CR LF, fit 75 octets and are
    UTF-8; the calendar and every event carry what iCalendar requires, each
    event a UID of its own. Returns the events."""
    test.assertTrue(content.endswith(b"\r\n"))
    for line in content[:-2].split(b"\r\n"):
        test.assertLessEqual(len(line), MAX_LINE_OCTETS, line)
        test.assertNotIn(b"\n", line)
        line.decode("utf-8")  # raises on invalid UTF-8
    calendar = icalendar.Calendar.from_ical(content)
    test.assertEqual(str(calendar["VERSION"]), "2.0")
    test.assertTrue(str(calendar.get("PRODID", "")))
    events = [c for c in calendar.walk() if c.name == "VEVENT"]
    test.assertGreater(len(events), 0)
    for event in events:
        for key in ("UID", "DTSTAMP", "DTSTART", "SUMMARY"):
            test.assertIn(key, event, str(event.get("SUMMARY")))
    uids = [str(event["UID"]) for event in events]
    test.assertEqual(len(uids), len(set(uids)))
    return events


def khal_events(test, path):
    """Imports the file into a fresh khal calendar and lists its years; khal
    must neither fail nor warn. Returns the events khal stored."""
    with tempfile.TemporaryDirectory() as home:
        calendar = os.path.join(home, "calendar")
        os.mkdir(calendar)
        config = os.path.join(home, "config")
        with open(config, "w", encoding="utf-8") as stream:
            stream.write(f"[calendars]\n[[lunar]]\npath = {calendar}\ntype = calendar\n"
                         "[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\n"
                         "longdateformat = %Y-%m-%d\ndatetimeformat = %Y-%m-%d %H:%M\n"
                         "longdatetimeformat = %Y-%m-%d %H:%M\n")
        environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home)

        def khal(*arguments):
            result = subprocess.run(["khal", "-c", config, *arguments], capture_output=True,
                                    text=True, env=environment, timeout=600, check=False)
            test.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            test.assertEqual(result.stderr, "")
            test.assertNotIn("warning", result.stdout.lower())
            return result.stdout

        khal("import", "--batch", "-a", "lunar", path)
        stored = []
        for name in sorted(os.listdir(calendar)):
            with open(os.path.join(calendar, name), "rb") as stream:
                stored.extend(c for c in icalendar.Calendar.from_ical(stream.read()).walk()
                              if c.name == "VEVENT")
        test.assertGreater(len(stored), 0)
        first = min(event.decoded("DTSTART") for event in stored)
        last = max(event.decoded("DTSTART") for event in stored)
        after = last + datetime.timedelta(days=1)
        listed = khal("list", "--once", first.isoformat(), after.isoformat())
        test.assertIn(str(stored[0]["SUMMARY"]), listed)
        return stored


def check_file(test, path):
    """The file is valid and khal takes all of its events."""
    with open(path, "rb") as stream:
        events = check_valid(test, stream.read())
    test.assertEqual(len(khal_events(test, path)), len(events))


def reminders_of(test, event):
    """[(days before, time of day)] of the event's alarms, as python3-icalendar
    reads each TRIGGER against the all-day event's start."""
    start = datetime.datetime.combine(event.decoded("DTSTART"), datetime.time())
    moments = [start + alarm.decoded("TRIGGER")
               for alarm in event.subcomponents if alarm.name == "VALARM"]
    test.assertTrue(all(isinstance(moment, datetime.datetime) for moment in moments))
    return [((start.date() - moment.date()).days, moment.time()) for moment in moments]


def check_reminder_times(test, path):
    """The file of REMINDER_ROWS: every title carries its age or count, and
    its reminders fall on the day and at the time set, in the file and as
    khal stored it."""
    check_file(test, path)
    with open(path, "rb") as stream:
        written = [c for c in icalendar.Calendar.from_ical(stream.read()).walk()
                   if c.name == "VEVENT"]
    for events in (written, khal_events(test, path)):
        seen = set()
        for event in events:
            title = str(event["SUMMARY"])
            pattern = next((p for p in EXPECTED_REMINDERS if re.fullmatch(p, title)), None)
            if pattern is None:
                continue
            seen.add(pattern)
            test.assertEqual(reminders_of(test, event), EXPECTED_REMINDERS[pattern], title)
        test.assertEqual(seen, set(EXPECTED_REMINDERS))


def main(arguments):
    test = unittest.TestCase()
    mode, files = arguments[0], arguments[1:]
    if mode not in ("default", "reminders") or not files:
        print(__doc__, file=sys.stderr)
        return 2
    for path in files:
        (check_file if mode == "default" else check_reminder_times)(test, path)
        print(f"ok: {os.path.basename(path)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
