# SPDX-License-Identifier: MIT
"""The files of moonsheet-cli read by Debian's iCalendar parser
(python3-icalendar): every event is an all-day event of one day whose title
is a lunar month and day, and the titles follow the lunar calendar day by day.
"""
import datetime
import os
import re
import sys
import tempfile
import unittest

import icalendar

from cli_support import file_name, run_cli

FIRST, LAST = 2023, 2024
KEPT_DAYS = {1, 5, 10, 15, 20, 25, 29, 30}
# From the conversion's own tests of these years: (date, title).
KNOWN_EVENTS = [
    (datetime.date(2023, 2, 20), "2.1"),
    (datetime.date(2023, 3, 22), "2.1"),   # leap second month
    (datetime.date(2023, 4, 19), "2.29"),  # its last day
    (datetime.date(2023, 4, 20), "3.1"),
    (datetime.date(2024, 1, 11), "12.1"),
    (datetime.date(2024, 2, 9), "12.30"),
    (datetime.date(2024, 2, 10), "1.1"),
    (datetime.date(2024, 3, 9), "1.29"),
]


class IcalendarTest(unittest.TestCase):
    def generate(self, *options):
        with tempfile.TemporaryDirectory() as folder:
            result = run_cli([*options, str(FIRST), str(LAST)], folder)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            with open(os.path.join(folder, file_name(FIRST, LAST)), "rb") as stream:
                return icalendar.Calendar.from_ical(stream.read())

    def check_events(self, calendar):
        events = [component for component in calendar.walk() if component.name == "VEVENT"]
        self.assertGreater(len(events), 2 * 12 * 7 - 20)
        days = []
        for event in events:
            start = event.decoded("DTSTART")
            end = event.decoded("DTEND")
            # Dates, not date-times: all-day events of one day each.
            self.assertIs(type(start), datetime.date)
            self.assertIs(type(end), datetime.date)
            self.assertEqual(end - start, datetime.timedelta(days=1))
            self.assertEqual(event["DTSTART"].params.get("VALUE"), "DATE")
            title = str(event["SUMMARY"])
            match = re.fullmatch(r"([1-9]|1[0-2])\.([1-9][0-9]?)", title)
            self.assertIsNotNone(match, title)
            self.assertIn(int(match.group(2)), KEPT_DAYS, title)
            days.append((start, int(match.group(1)), int(match.group(2))))
        starts = [start for start, _, _ in days]
        self.assertEqual(starts, sorted(starts))
        self.assertEqual(len(set(starts)), len(starts))
        self.assertEqual(starts[0].year, FIRST)
        self.assertEqual(starts[-1].year, LAST)

        # Within a month the days between two events match their lunar days;
        # a month's day 1 follows the last day of the month before.
        for (date1, month1, day1), (date2, month2, day2) in zip(days, days[1:]):
            gap = (date2 - date1).days
            if day2 == 1:
                self.assertIn(day1, (29, 30))
                self.assertEqual(gap, 1, date2)
            else:
                self.assertEqual(month2, month1, date2)
                self.assertEqual(gap, day2 - day1, date2)

        titles = {start: f"{month}.{day}" for start, month, day in days}
        for date, title in KNOWN_EVENTS:
            self.assertEqual(titles.get(date), title, date)
        return events

    def test_plain_file(self):
        # The model alone writes the old plain file.
        calendar = self.generate("--calendar=model")
        self.assertNotIn("VERSION", calendar)
        self.assertNotIn("PRODID", calendar)
        for event in self.check_events(calendar):
            self.assertEqual(sorted(event.keys()), ["DTEND", "DTSTART", "SUMMARY"])

    def test_strict_file(self):
        before = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
        calendar = self.generate("--strict")
        after = datetime.datetime.now(datetime.timezone.utc)
        self.assertEqual(str(calendar["VERSION"]), "2.0")
        self.assertRegex(str(calendar["PRODID"]), r"^-//Moonsheet//.+//KO$")
        uids = set()
        for event in self.check_events(calendar):
            start = event.decoded("DTSTART")
            self.assertEqual(str(event["UID"]), start.strftime("%Y%m%d") + "@moonsheet.lunar")
            uids.add(str(event["UID"]))
            stamp = event.decoded("DTSTAMP")
            self.assertEqual(stamp.utcoffset(), datetime.timedelta(0))
            self.assertTrue(before <= stamp <= after, stamp)
        self.assertEqual(len(uids), len(self.check_events(calendar)))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]])
