# SPDX-License-Identifier: MIT
"""moonsheet-cli's files of family days and its convert and compare commands,
run as a user runs them. Every new kind of file is read with Debian's
iCalendar parser (python3-icalendar) and imported into Debian's khal, which
must not warn; every line is at most 75 octets of valid UTF-8.
"""
import datetime
import os
import re
import subprocess
import sys
import tempfile
import unittest

import icalendar

from cli_support import file_name, run_cli

EXIT_WRITTEN = 0
EXIT_USAGE = 2
HUNDRED_CHARACTER_NAME = "할머니와할아버지의결혼기념일" * 7 + "축하"  # 100 characters
assert len(HUNDRED_CHARACTER_NAME) == 100


def check_lines(test, content):
    """Every content line: CR LF ended, at most 75 octets, valid UTF-8."""
    test.assertTrue(content.endswith(b"\r\n"))
    for line in content[:-2].split(b"\r\n"):
        test.assertLessEqual(len(line), 75, line)
        line.decode("utf-8")  # raises on invalid UTF-8
        test.assertNotIn(b"\n", line)
        test.assertNotIn(b"\r", line)


def without_stamps(content):
    """The file with each DTSTAMP, the time of its run, blanked."""
    return re.sub(rb"\r\nDTSTAMP:[0-9TZ]+\r\n", b"\r\nDTSTAMP:-\r\n", content)


def khal_import(test, path):
    """Imports the file into a fresh khal calendar; khal must not complain.
    Returns the events khal stored, as python3-icalendar reads them."""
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
        result = subprocess.run(["khal", "-c", config, "import", "--batch", "-a", "lunar", path],
                                capture_output=True, text=True, env=environment, timeout=600,
                                check=False)
        test.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        test.assertEqual(result.stderr, "")
        test.assertNotIn("warning", result.stdout.lower())
        test.assertGreater(len(os.listdir(calendar)), 0)
        stored = []
        for name in sorted(os.listdir(calendar)):
            with open(os.path.join(calendar, name), "rb") as stream:
                stored.extend(component for component in
                              icalendar.Calendar.from_ical(stream.read()).walk()
                              if component.name == "VEVENT")
        return stored


class FileTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.folder = self.scratch.name

    def tearDown(self):
        self.scratch.cleanup()

    def generate(self, arguments, first, last, calendar_check=True, name=None):
        """Writes the file into a fresh folder; name is its expected name, by
        default the one file there."""
        for old in os.listdir(self.folder):
            if old.endswith(".ics"):
                os.remove(os.path.join(self.folder, old))
        result = run_cli([*arguments, str(first), str(last)], self.folder)
        self.assertEqual(result.returncode, EXIT_WRITTEN, result.stdout + result.stderr)
        written = [n for n in os.listdir(self.folder) if n.endswith(".ics")]
        self.assertEqual(len(written), 1, written)
        if name is not None:
            self.assertEqual(written[0], name)
        path = os.path.join(self.folder, written[0])
        with open(path, "rb") as stream:
            content = stream.read()
        check_lines(self, content)
        calendar = icalendar.Calendar.from_ical(content)
        if calendar_check:
            self.check_valid(calendar)
            khal_import(self, path)
        return calendar

    def check_valid(self, calendar):
        self.assertEqual(str(calendar["VERSION"]), "2.0")
        self.assertRegex(str(calendar["PRODID"]), r"^-//Moonsheet//.+//KO$")
        # The name says what the file holds, and which calendar when the model's.
        part = "(?:가족 행사|명절|24절기|음력 날짜)"
        self.assertRegex(str(calendar["X-WR-CALNAME"]),
                         rf"^(?:가족 음력 행사|음력 명절|음력|{part}(?: · {part})*)(?: \(모델 음력\))?$")
        uids = set()
        for event in events_of(calendar):
            self.assertIs(type(event.decoded("DTSTART")), datetime.date)
            self.assertEqual(event.decoded("DTEND") - event.decoded("DTSTART"),
                             datetime.timedelta(days=1))
            self.assertEqual(str(event["TRANSP"]), "TRANSPARENT")
            self.assertIn("DTSTAMP", event)
            self.assertNotIn(str(event["UID"]), uids)
            uids.add(str(event["UID"]))


def events_of(calendar):
    return [component for component in calendar.walk() if component.name == "VEVENT"]


def dates_titled(calendar, title):
    return sorted(event.decoded("DTSTART") for event in events_of(calendar)
                  if str(event["SUMMARY"]) == title)


def holiday_dates(calendar, title):
    """The days of a holiday, titled alone or, on a marked day, with the
    marker's date: 설날 (1.1)."""
    marked = re.compile(re.escape(title) + r" \((?:윤)?\d{1,2}\.\d{1,2}\)")
    return sorted(event.decoded("DTSTART") for event in events_of(calendar)
                  if str(event["SUMMARY"]) == title or marked.fullmatch(str(event["SUMMARY"])))


# The day of the week as today writes it, from Python's own calendar.
KOREAN_WEEKDAYS = "월화수목금토일"


def with_weekday(date):
    return f"{date.isoformat()} ({KOREAN_WEEKDAYS[date.weekday()]})"


class FamilyFileTest(FileTest):
    def test_holidays_and_leap_marks(self):
        calendar = self.generate(["--holidays", "--mark-leap"], 2024, 2026)
        # The holiday is the day itself; the days around it are its 연휴. On
        # a marked day the holiday and the marker are one event, titled with
        # the marker's date: 2025-01-28 is lunar 2024's 12.29, its last day.
        titles = {}
        for event in events_of(calendar):
            titles.setdefault(event.decoded("DTSTART"), []).append(str(event["SUMMARY"]))
        for day, expected in (((2025, 1, 28), ["설날 연휴 (12.29)"]),
                              ((2025, 1, 29), ["설날 (1.1)"]),
                              ((2025, 1, 30), ["설날 연휴"]),
                              ((2025, 10, 5), ["추석 연휴"]),
                              ((2025, 10, 6), ["추석 (8.15)"]),
                              ((2025, 10, 7), ["추석 연휴"])):
            self.assertEqual(titles[datetime.date(*day)], expected, day)
        self.assertIn(datetime.date(2025, 7, 25), dates_titled(calendar, "윤6.1"))
        self.assertEqual(len(dates_titled(calendar, "6.1")), 3)  # one ordinary 6.1 a year
        for title in ("정월대보름", "부처님오신날", "단오", "칠석", "동지"):
            self.assertEqual(len(holiday_dates(calendar, title)), 3, title)
        # 1.15 and 5.5 are marked; 4.8 and 7.7 are not.
        self.assertEqual(len(dates_titled(calendar, "정월대보름 (1.15)")), 3)
        self.assertEqual(len(dates_titled(calendar, "단오 (5.5)")), 3)
        self.assertEqual(len(dates_titled(calendar, "부처님오신날")), 3)
        self.assertEqual(len(dates_titled(calendar, "칠석")), 3)
        # Without markers the holidays stand alone, under the same UIDs.
        plain = self.generate(["--holidays", "--days=none"], 2024, 2026,
                              name=file_name(2024, 2026, "_명절_날짜없음"))
        holiday_uids = {str(e["UID"]): str(e["SUMMARY"]) for e in events_of(calendar)
                        if "-holiday-" in str(e["UID"])}
        plain_uids = {str(e["UID"]): str(e["SUMMARY"]) for e in events_of(plain)}
        self.assertEqual(sorted(holiday_uids), sorted(plain_uids))
        self.assertEqual(holiday_uids["20250129-holiday-seollal@moonsheet.lunar"], "설날 (1.1)")
        self.assertEqual(plain_uids["20250129-holiday-seollal@moonsheet.lunar"], "설날")

    def test_anniversaries_and_terms(self):
        events_file = os.path.join(self.folder, "가족.txt")
        with open(events_file, "w", encoding="utf-8") as stream:
            stream.write("# 우리 집\n\n윤6.10 할아버지 기일\n1.30 그믐 생일\n"
                         f"3.3 {HUNDRED_CHARACTER_NAME}\n")
        calendar = self.generate(["--events", events_file, "--event", "a,b;c\\d=5.5", "--terms",
                                  "--mark-leap"], 2024, 2026)
        for title in ("입춘", "춘분", "하지", "추분", "동지", "대한"):
            self.assertEqual(len(dates_titled(calendar, title)), 3, title)
        markers = {str(event["SUMMARY"]): [] for event in events_of(calendar)}
        for event in events_of(calendar):
            markers[str(event["SUMMARY"])].append(event.decoded("DTSTART"))

        # The leap anniversary: in 2025's leap 6th month, in the ordinary 6th
        # month of 2024 and 2026, which have no leap 6th month.
        expected = sorted(markers["윤6.10"] + markers["6.10"])
        expected = [d for d in expected if d.year != 2025 or d in markers["윤6.10"]]
        self.assertEqual(dates_titled(calendar, "할아버지 기일"), expected)
        # Day 30 falls on day 29 when the 1st month has 29 days.
        for day in dates_titled(calendar, "그믐 생일"):
            ends = [d for d in markers.get("1.30", []) + markers.get("1.29", []) if d.year == day.year]
            self.assertEqual([day], ends)
        self.assertEqual(len(dates_titled(calendar, HUNDRED_CHARACTER_NAME)), 3)
        self.assertEqual(len(dates_titled(calendar, "a,b;c\\d")), 3)

    def test_strict_file_keeps_day_uids_and_writes_four_digit_years(self):
        calendar = self.generate(["--calendar=model", "--strict"], 999, 1000)
        first = events_of(calendar)[0]
        self.assertEqual(first.decoded("DTSTART").year, 999)
        start = first.decoded("DTSTART")
        self.assertEqual(str(first["UID"]), f"{start.year:04d}{start.month:02d}{start.day:02d}@moonsheet.lunar")
        with open(os.path.join(self.folder, file_name(999, 1000)), "rb") as stream:
            self.assertIn(b"DTSTART;VALUE=DATE:0999", stream.read())

    def test_years_before_one_are_refused_for_valid_files(self):
        for arguments in (["--calendar=model", "--strict", "0", "5"],
                          ["--calendar=model", "--holidays", "--", "-5", "5"]):
            with self.subTest(arguments=arguments):
                result = run_cli(arguments, self.folder)
                self.assertEqual(result.returncode, EXIT_USAGE)
                self.assertIn("iCalendar에는 1년 이전의 날짜가 없어", result.stdout)
                self.assertEqual(os.listdir(self.folder), [])

    def test_output_folder_and_years_per_file(self):
        target = os.path.join(self.folder, "달력")
        os.mkdir(target)
        for options in ([], ["--holidays"]):
            with self.subTest(options=options):
                result = run_cli([*options, "--output", target, "--years-per-file", "2", "2024", "2028"],
                                 self.folder)
                self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
                suffix = "_명절" if options else ""
                names = [file_name(2024, 2025, suffix), file_name(2026, 2027, suffix),
                         file_name(2028, 2028, suffix)]
                for name in names:
                    self.assertIn(f'"{name}"파일 생성 완료.', result.stdout)
                self.assertEqual(sorted(os.listdir(target)), sorted(names))
                self.assertEqual([n for n in os.listdir(self.folder) if n.endswith(".ics")], [])
                for name in names:
                    with open(os.path.join(target, name), "rb") as stream:
                        content = stream.read()
                    check_lines(self, content)
                    icalendar.Calendar.from_ical(content)
                if not options:
                    # Each piece of the file is the file of its own years, but
                    # for DTSTAMP, the time of each run.
                    alone = run_cli(["2026", "2027"], self.folder)
                    self.assertEqual(alone.returncode, EXIT_WRITTEN)
                    with open(os.path.join(self.folder, file_name(2026, 2027)), "rb") as a, \
                            open(os.path.join(target, file_name(2026, 2027)), "rb") as b:
                        self.assertEqual(without_stamps(a.read()), without_stamps(b.read()))
                    os.remove(os.path.join(self.folder, file_name(2026, 2027)))
                for name in names:
                    os.remove(os.path.join(target, name))

    def test_bad_anniversaries_are_refused_with_file_and_line(self):
        cases = [
            ("3/15 생일\n", "unknown syntax"),
            ("0.1 생일\n", "month 0"),
            ("13.1 생일\n", "month 13"),
            ("1.0 생일\n", "day 0"),
            ("1.31 생일\n", "day 31"),
            ("1.15\n", "empty name"),
            ("1.15 \udcff\n", "invalid UTF-8"),
        ]
        for index, (line, kind) in enumerate(cases):
            with self.subTest(kind=kind):
                path = os.path.join(self.folder, f"events{index}.txt")
                with open(path, "wb") as stream:
                    stream.write(b"# ok\n2.1 ok\n" + line.encode("utf-8", "surrogateescape"))
                result = run_cli(["--events", path, "2024", "2024"], self.folder)
                self.assertEqual(result.returncode, EXIT_USAGE, kind)
                self.assertRegex(result.stderr, rf"{re.escape(path)}:3:[0-9]+: ")
                self.assertEqual([n for n in os.listdir(self.folder) if n.endswith(".ics")], [])
        for missing in (os.path.join(self.folder, "없음.txt"), self.folder):
            result = run_cli(["--events", missing, "2024", "2024"], self.folder)
            self.assertEqual(result.returncode, EXIT_USAGE)
            self.assertIn(missing, result.stderr)
        result = run_cli(["--event", "생일=13.1", "2024", "2024"], self.folder)
        self.assertEqual(result.returncode, EXIT_USAGE)
        self.assertIn("--event", result.stderr)
        self.assertEqual([n for n in os.listdir(self.folder) if n.endswith(".ics")], [])


class RemindersTest(FileTest):
    def test_reminders_eve_and_no_day_markers_import_cleanly(self):
        events_file = os.path.join(self.folder, "가족.txt")
        with open(events_file, "w", encoding="utf-8") as stream:
            stream.write("11.30/전날/알림:7,1 할아버지 제사\n"
                         "윤6.10 할머니 생신\n"
                         "3.3/알림:없음 조용한 날\n"
                         "8.2/알림:0 당일 알림\n")
        calendar = self.generate(["--events", events_file, "--remind=3", "--days=none",
                                  "--holidays"], 2024, 2026,
                                 name=file_name(2024, 2026, "_가족_명절_날짜없음"))
        expected = {"할아버지 제사 (기일 전날)": [7, 1], "할머니 생신": [3], "조용한 날": [],
                    "당일 알림": [0]}
        seen = set()
        for event in events_of(calendar):
            title = str(event["SUMMARY"])
            self.assertNotRegex(title, r"^윤?[0-9]+\.[0-9]+$")  # no day markers
            alarms = [c for c in event.subcomponents if c.name == "VALARM"]
            if title not in expected:
                self.assertEqual(alarms, [], title)  # holidays get none
                continue
            seen.add(title)
            self.assertIn("음력 ", str(event["DESCRIPTION"]))
            self.assertEqual(len(alarms), len(expected[title]), title)
            start = datetime.datetime.combine(event.decoded("DTSTART"), datetime.time())
            for alarm, days in zip(alarms, expected[title]):
                self.assertEqual(str(alarm["ACTION"]), "DISPLAY")
                self.assertTrue(str(alarm["DESCRIPTION"]).startswith(title))
                trigger = alarm.decoded("TRIGGER")
                # 09:00 of the day that lies the given days before the event.
                moment = start + trigger
                self.assertEqual(moment.time(), datetime.time(9, 0), (title, trigger))
                self.assertEqual((start.date() - moment.date()).days, days, (title, trigger))
        self.assertEqual(seen, set(expected))
        # 11.30 falls on 11.29 in 2024 (a 29-day month), the eve a day before.
        rite = dates_titled(calendar, "할아버지 제사 (기일 전날)")
        self.assertEqual(len(rite), 3)
        for event in events_of(calendar):
            if str(event["SUMMARY"]) == "할아버지 제사 (기일 전날)":
                text = str(event["DESCRIPTION"])
                self.assertTrue(text.startswith("음력 11월 30일."), text)
                self.assertIn("전날 저녁", text)
                self.assertIn("공식 음력", text)  # the default calendar

    def test_reminder_times_and_counts_read_by_khal_and_icalendar(self):
        events_file = os.path.join(self.folder, "가족.txt")
        with open(events_file, "w", encoding="utf-8") as stream:
            stream.write("11.30/전날/별세:2019/알림:7,1@18:00 할아버지 제사\n"
                         "3.15/생년:1956 어머니 생신\n")
        name = file_name(2025, 2026, "_가족_날짜없음")
        calendar = self.generate(["--events", events_file, "--remind=1", "--remind-at=20:30",
                                  "--days=없음"], 2025, 2026, name=name)
        self.assertEqual(str(calendar["X-WR-CALNAME"]), "가족 음력 행사")
        # The row's own time, else --remind-at; the count of each lunar year.
        expected = {r"할아버지 제사 \((\d+)주기, 기일 전날\)": (datetime.time(18, 0), [7, 1]),
                    r"어머니 생신 \(만 (\d+)세\)": (datetime.time(20, 30), [1])}

        def triggers_of(events):
            counts = {pattern: set() for pattern in expected}
            for event in events:
                title = str(event["SUMMARY"])
                pattern = next(p for p in expected if re.fullmatch(p, title))
                counts[pattern].add(int(re.fullmatch(pattern, title).group(1)))
                time, days = expected[pattern]
                alarms = [c for c in event.subcomponents if c.name == "VALARM"]
                self.assertEqual(len(alarms), len(days), title)
                start = datetime.datetime.combine(event.decoded("DTSTART"), datetime.time())
                for alarm, before in zip(alarms, days):
                    moment = start + alarm.decoded("TRIGGER")
                    self.assertEqual(moment.time(), time, title)
                    self.assertEqual((start.date() - moment.date()).days, before, title)
            return counts

        # 2019's rite counts 6 in lunar 2025 (the eve in January 2026); the
        # birthday of 1956 counts 69 in 2025 and 70 in 2026.
        counts = {r"할아버지 제사 \((\d+)주기, 기일 전날\)": {6},
                  r"어머니 생신 \(만 (\d+)세\)": {69, 70}}
        self.assertEqual(triggers_of(events_of(calendar)), counts)
        # khal keeps every trigger as written.
        self.assertEqual(triggers_of(khal_import(self, os.path.join(self.folder, name))), counts)

    def test_output_file_is_exactly_the_path_given(self):
        target = os.path.join(self.folder, "달력", "가족.ics")
        os.mkdir(os.path.dirname(target))
        with open(target, "wb") as stream:
            stream.write(b"old")
        os.chmod(target, 0o600)
        for option in (["-o", target], [f"--output-file={target}"]):
            with self.subTest(option=option):
                result = run_cli([*option, "--days=1,15", "2025", "2025"], self.folder)
                self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
                self.assertIn(f'"{target}"파일 생성 완료.', result.stdout)
                self.assertEqual(os.listdir(os.path.dirname(target)), ["가족.ics"])
                self.assertEqual(os.stat(target).st_mode & 0o777, 0o600)
                with open(target, "rb") as stream:
                    calendar = icalendar.Calendar.from_ical(stream.read())
                titles = {str(e["SUMMARY"]).split(".")[1] for e in events_of(calendar)}
                self.assertEqual(titles, {"1", "15"})
        self.assertEqual([n for n in os.listdir(self.folder) if n.endswith(".ics")], [])
        for refused in (["-o", target, "--years-per-file", "1"],
                        ["-o", target, "--output", self.folder], ["-o"]):
            result = run_cli([*refused, "2025", "2026"], self.folder)
            self.assertEqual(result.returncode, EXIT_USAGE, refused)

    def test_plain_and_family_files_have_their_own_names(self):
        cases = [([], ""), (["--strict"], ""), (["--mark-leap"], ""),
                 (["--event", "생일=1.1"], "_가족"), (["--terms"], "_절기"),
                 (["--days=1,15,last"], "_날짜1-15-말일"),
                 (["--event", "생일=1.1", "--holidays", "--terms", "--days=none"],
                  "_가족_명절_절기_날짜없음")]
        for options, suffix in cases:
            with self.subTest(options=options):
                self.generate(options, 2025, 2025, calendar_check=False,
                              name=file_name(2025, 2025, suffix))


class UidTableTest(FileTest):
    """Every UID of a file is distinct, over every combination of the
    family-day options on both calendars."""

    def test_every_uid_distinct(self):
        events_file = os.path.join(self.folder, "가족.txt")
        with open(events_file, "w", encoding="utf-8") as stream:
            # Duplicates apart, two names on one date, a leap date that falls
            # on the ordinary one, an eve beside its day.
            stream.write("3.5 할머니\n3.5 Grandpa\n3.5 할머니\n윤3.5 할머니\n"
                         "11.30 제사\n11.30/전날 제사\n")
        calendars = [["--calendar=model"], ["--calendar=official"]]
        flags = ["--holidays", "--terms", "--mark-leap", "--strict"]
        for calendar in calendars:
            for events in ([], ["--events", events_file, "--event", "할머니=3.5"]):
                for mask in range(1 << len(flags)):
                    chosen = [flag for bit, flag in enumerate(flags) if mask >> bit & 1]
                    for days in ([], ["--days=none"], ["--days=1,15,last"]):
                        options = [*calendar, *events, *chosen, *days]
                        if options == ["--calendar=model"]:
                            continue  # the model's plain file has no UIDs
                        with self.subTest(options=options):
                            parsed = self.generate(options, 2023, 2025, calendar_check=False)
                            uids = [str(e["UID"]) for e in events_of(parsed)]
                            empty = days == ["--days=none"] and not events and not (
                                {"--holidays", "--terms"} & set(chosen))
                            self.assertEqual(len(uids) == 0, empty)
                            self.assertEqual(len(uids), len(set(uids)))
                            dongji = dates_titled(parsed, "동지")
                            self.assertEqual(len(dongji), len(set(dongji)))


class ConvertTest(unittest.TestCase):
    def run_convert(self, arguments):
        with tempfile.TemporaryDirectory() as folder:
            return run_cli(["convert", "--calendar=model", *arguments], folder)

    def test_model_dates_both_ways(self):
        result = self.run_convert(["2023-03-22", "2024-02-10"])
        self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
        self.assertEqual(result.stdout, "2023-03-22\t음력 2023년 윤2월 1일\n"
                                        "2024-02-10\t음력 2024년 1월 1일\n")
        result = self.run_convert(["--lunar", "2023-윤02-01", "2023-12-30"])
        self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
        self.assertEqual(result.stdout, "음력 2023년 윤2월 1일\t2023-03-22\n"
                                        "음력 2023년 12월 30일\t2024-02-09\n")

    def test_prints_what_it_can_in_order_and_reports_each_bad_date(self):
        result = self.run_convert(["2023-03-22", "2025-02-29", "2299-01-01", "2024-02-10"])
        self.assertEqual(result.returncode, EXIT_USAGE)
        self.assertEqual(result.stdout, "2023-03-22\t음력 2023년 윤2월 1일\n"
                                        "2024-02-10\t음력 2024년 1월 1일\n")
        errors = result.stderr.splitlines()
        self.assertEqual(len(errors), 2, result.stderr)
        self.assertIn("2025-02-29", errors[0])
        self.assertIn("0001-01-01~2298-12-31", errors[1])
        # Dates with and without a year, in the order given.
        result = self.run_convert(["--lunar", "--year=2030", "8.15", "2031-08-15", "1.1"])
        self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
        self.assertEqual([line.split("\t")[0] for line in result.stdout.splitlines()],
                         ["음력 2030년 8월 15일", "음력 2031년 8월 15일", "음력 2030년 1월 1일"])
        # A year before 1 is written as the messages write years: -5, not 00-5.
        result = self.run_convert(["--lunar", "--year=-5", "8.15"])
        self.assertEqual(result.returncode, EXIT_USAGE)
        self.assertIn("-5년", result.stderr)
        self.assertNotIn("00-5", result.stderr)

    def test_refuses_what_does_not_exist(self):
        for arguments, text in ((["--lunar", "2024-01-30"], "29일까지"),
                                (["--lunar", "2024-윤02-01"], "윤2월이 없습니다"),
                                (["2025-02-29"], "날짜(YYYY-MM-DD, YYYY.MM.DD, YYYY/MM/DD, "
                                                 "YYYY년 MM월 DD일, 오늘)가 아닙니다"),
                                (["--lunar", "2024-13-01"], "음력 날짜("),
                                (["2299-01-01"], "양력 0001-01-01~2298-12-31만")):
            with self.subTest(arguments=arguments):
                result = self.run_convert(arguments)
                self.assertEqual(result.returncode, EXIT_USAGE)
                self.assertEqual(result.stdout, "")
                self.assertIn(text, result.stderr)


class TodayTest(unittest.TestCase):
    """today and convert --lunar M.D, with today fixed by --today."""

    def run_in_scratch(self, arguments):
        with tempfile.TemporaryDirectory() as folder:
            return run_cli(arguments, folder)

    def test_today_names_the_year_and_the_next_days(self):
        result = self.run_in_scratch(["today", "--today=2026-02-17", "--holidays",
                                      "--event", "아버지 생신=3.15",
                                      "--event", "제사=1.10/전날"])
        self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
        lines = result.stdout.splitlines()
        self.assertEqual(lines[0], "2026-02-17 (화)\t음력 2026년 1월 1일\t병오년 말띠")
        self.assertIn("D-DAY\t2026-02-17 (화)\t설날", lines)
        self.assertIn("D-14\t2026-03-03 (화)\t정월대보름", lines)
        # The day before 1.10 (2026-02-26).
        self.assertIn("D-8\t2026-02-25 (수)\t제사 (기일 전날)", lines)
        # 3.15 of lunar 2026, by convert.
        solar = self.run_in_scratch(["convert", "--lunar", "2026-03-15"]).stdout.split("\t")[1]
        solar = datetime.date.fromisoformat(solar.strip())
        left = (solar - datetime.date(2026, 2, 17)).days
        self.assertIn(f"D-{left}\t{with_weekday(solar)}\t아버지 생신", lines)
        days = [int(line.split("\t")[0][2:]) for line in lines[1:] if line[2:3] != "D"]
        self.assertEqual(days, sorted(days))
        self.assertLess(days[-1], 366)

    def test_today_names_round_birthdays_and_weekdays_in_either_language(self):
        # Born in lunar 1966: 만 60 on lunar 2026's 3.15, the 환갑; born in
        # 1965, 만 61, no round birthday.
        solar = self.run_in_scratch(["convert", "--lunar", "2026-03-15"]).stdout.split("\t")[1]
        solar = datetime.date.fromisoformat(solar.strip())
        left = (solar - datetime.date(2026, 2, 17)).days
        arguments = ["today", "--today=2026-02-17", "--event", "어머니 생신=3.15/생년:1966",
                     "--event", "이모 생신=3.15/생년:1965"]
        english_weekday = "MonTueWedThuFriSatSun"[3 * solar.weekday():3 * solar.weekday() + 3]
        for locale, first, mother in (
                ("C.UTF-8", "2026-02-17 (화)\t음력 2026년 1월 1일\t병오년 말띠",
                 f"D-{left}\t{with_weekday(solar)}\t어머니 생신 (만 60세)\t환갑"),
                ("en_US.UTF-8",
                 "2026-02-17 (Tue)\tlunar 2026-01-01\tByeong-o year, the year of the Horse",
                 f"D-{left}\t{solar.isoformat()} ({english_weekday})\t어머니 생신 (만 60세)"
                 "\thwangap, the 61st year")):
            with self.subTest(locale=locale), tempfile.TemporaryDirectory() as folder:
                result = run_cli(arguments, folder, environment={"LC_ALL": locale})
                self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
                lines = result.stdout.splitlines()
                self.assertEqual(lines[0], first)
                self.assertEqual(lines[1], mother)
                self.assertEqual(lines[2].split("\t")[2:], ["이모 생신 (만 61세)"])

    def test_the_lunar_year_starts_at_its_first_day(self):
        for today, line in (("2026-02-16", "2026-02-16 (월)\t음력 2025년 12월 29일\t을사년 뱀띠"),
                            ("2026-02-17", "2026-02-17 (화)\t음력 2026년 1월 1일\t병오년 말띠")):
            result = self.run_in_scratch(["today", f"--today={today}"])
            self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
            self.assertEqual(result.stdout, line + "\n")

    def test_today_without_a_fixed_date_reads_the_clock(self):
        result = self.run_in_scratch(["today"])
        self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
        day, weekday = result.stdout.split("\t")[0].split(" ")
        day = datetime.date.fromisoformat(day)
        # The local date, read around the run, and its day of the week.
        self.assertIn(day,
                      (datetime.date.today(), datetime.date.today() - datetime.timedelta(days=1)))
        self.assertEqual(weekday, f"({KOREAN_WEEKDAYS[day.weekday()]})")

    def test_convert_lunar_month_and_day_of_this_or_another_year(self):
        result = self.run_in_scratch(["convert", "--lunar", "--today=2025-05-01", "8.15",
                                      "윤6.10"])
        self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
        self.assertEqual(result.stdout, "음력 2025년 8월 15일\t2025-10-06\n"
                                        "음력 2025년 윤6월 10일\t2025-08-03\n")
        # The next such date on or after today: lunar 2024's 8.15 (2024-09-17)
        # has passed on 2025-01-20, before 설날; in December, next year's.
        result = self.run_in_scratch(["convert", "--lunar", "--today=2025-01-20", "8.15"])
        self.assertEqual(result.stdout, "음력 2025년 8월 15일\t2025-10-06\n")
        result = self.run_in_scratch(["convert", "--lunar", "--today=2026-12-16", "8.15", "1.1"])
        self.assertEqual(result.stdout, "음력 2027년 8월 15일\t2027-09-15\n"
                                        "음력 2027년 1월 1일\t2027-02-07\n")
        # Today itself counts.
        result = self.run_in_scratch(["convert", "--lunar", "--today=2027-09-15", "8.15"])
        self.assertEqual(result.stdout, "음력 2027년 8월 15일\t2027-09-15\n")
        result = self.run_in_scratch(["convert", "--lunar", "--year=2030", "8.15"])
        self.assertEqual(result.stdout, "음력 2030년 8월 15일\t2030-09-12\n")
        for refused in (["--year=2026", "윤6.10"], ["--year=2026", "13.1"],
                        ["--today=2025-02-30", "8.15"]):
            result = self.run_in_scratch(["convert", "--lunar", *refused])
            self.assertEqual(result.returncode, EXIT_USAGE, refused)
            self.assertEqual(result.stdout, "")


    def short_twelfth_month_years(self):
        """The lunar years from 2020 to 2040 whose 12th month has 29 days, by
        asking convert for each one's 12-30."""
        years = []
        for year in range(2020, 2041):
            result = self.run_in_scratch(["convert", "--lunar", f"{year}-12-30"])
            if result.returncode == EXIT_USAGE and "12월은 29일까지 있습니다" in result.stderr:
                years.append(year)
            else:
                self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
        return years

    def test_convert_lunar_day_thirty_of_a_short_month_names_the_day_kept(self):
        years = self.short_twelfth_month_years()
        self.assertTrue(years)
        for year in years[:3]:
            # The day the file keeps too: the month's 29th.
            last = self.run_in_scratch(["convert", "--lunar", f"{year}-12-29"])
            self.assertEqual(last.returncode, EXIT_WRITTEN, last.stderr)
            solar = last.stdout.split("\t")[1]
            note = f"참고: 음력 {year}년 12월은 29일까지라 12월 30일을 12월 29일에 둡니다.\n"
            # With --year, and as the next 12.30 from a day of that lunar year
            # before it (its 12.1).
            first_day = self.run_in_scratch(["convert", "--lunar", f"{year}-12-01"])
            today = first_day.stdout.split("\t")[1].strip()
            for arguments in ([f"--year={year}", "12.30"], [f"--today={today}", "12.30"]):
                with self.subTest(year=year, arguments=arguments):
                    result = self.run_in_scratch(["convert", "--lunar", *arguments])
                    self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
                    self.assertEqual(result.stdout, f"음력 {year}년 12월 29일\t{solar}")
                    self.assertEqual(result.stderr, note)
            with tempfile.TemporaryDirectory() as folder:
                english = run_cli(["convert", "--lunar", f"--year={year}", "12.30"], folder,
                                  environment={"LC_ALL": "en_US.UTF-8"})
            self.assertEqual(english.stdout, f"음력 {year}년 12월 29일\t{solar}")
            self.assertEqual(english.stderr,
                             f"Note: lunar {year}-12 has 29 days only: 12.30 falls on 12.29.\n")
        # A month of 30 days keeps its 30th, without a note.
        long_year = next(year for year in range(2020, 2041) if year not in years)
        result = self.run_in_scratch(["convert", "--lunar", f"--year={long_year}", "12.30"])
        self.assertEqual(result.stdout.split("\t")[0], f"음력 {long_year}년 12월 30일")
        self.assertEqual(result.stderr, "")


class DateFormsTest(unittest.TestCase):
    """convert reads a solar date as people write it, and today."""

    def convert(self, dates, environment=None):
        with tempfile.TemporaryDirectory() as folder:
            return run_cli(["convert", "--today=2026-12-17", *dates], folder,
                           environment=environment)

    def test_every_form_converts_as_the_iso_date(self):
        reference = self.convert(["2026-12-17"])
        self.assertEqual(reference.returncode, EXIT_WRITTEN, reference.stderr)
        expected = reference.stdout
        for text in ("오늘", "today", "2026.12.17", "2026. 12. 17.", "2026/12/17",
                     "2026년 12월 17일", "2026년12월17일", " 2026-12-17 "):
            with self.subTest(text=text):
                result = self.convert([text])
                self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
                self.assertEqual(result.stdout, expected)
        # One digit for a month or a day, in any form.
        january = self.convert(["2027-01-05"]).stdout
        for text in ("2027.1.5", "2027/1/5", "2027년 1월 5일", "2027-1-5"):
            self.assertEqual(self.convert([text]).stdout, january, text)

    def test_a_bad_date_is_refused_with_the_forms_in_either_language(self):
        forms = {"C.UTF-8": "날짜(YYYY-MM-DD, YYYY.MM.DD, YYYY/MM/DD, YYYY년 MM월 DD일, 오늘)가 "
                            "아닙니다: ",
                 "en_US.UTF-8": "not a date (YYYY-MM-DD, YYYY.MM.DD, YYYY/MM/DD, "
                                "YYYY년 MM월 DD일 or today): "}
        for locale, words in forms.items():
            for text in ("2026.02.30", "2026/13/01", "2026-12-17.", "2026.12/17", "26.12.17",
                         "2026년 12월", "어제", ""):
                with self.subTest(locale=locale, text=text):
                    result = self.convert(["2026-12-17", text], environment={"LC_ALL": locale})
                    self.assertEqual(result.returncode, EXIT_USAGE)
                    # The other date is still converted.
                    self.assertEqual(result.stdout.count("\n"), 1, result.stdout)
                    self.assertEqual(result.stderr, f"moonsheet-cli: {words}{text}\n")

    def test_today_needs_a_readable_today_only_when_asked(self):
        with tempfile.TemporaryDirectory() as folder:
            result = run_cli(["convert", "--today=2026-02-30", "오늘"], folder)
            self.assertEqual(result.returncode, EXIT_USAGE)
            self.assertIn("--today에는 날짜(YYYY-MM-DD)를 씁니다", result.stderr)
            result = run_cli(["convert", "--today=2026-02-30", "2026.02.17"], folder)
            self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)


class OfficialTest(FileTest):
    """The official calendar: the published dates the model gets wrong."""

    def test_convert_gives_the_published_dates(self):
        for options in ([], ["--calendar=official"]):  # the default and by name
            result = run_cli(["convert", *options, "2016-02-08", "2033-09-08"], self.folder)
            self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
            self.assertEqual(result.stdout, "2016-02-08\t음력 2016년 1월 1일\n"
                                            "2033-09-08\t음력 2033년 8월 15일\n")
        result = run_cli(["convert", "--lunar", "--calendar", "official", "2033-윤11-01"], self.folder)
        self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
        self.assertTrue(result.stdout.startswith("음력 2033년 윤11월 1일\t"))

    def test_years_before_1900_are_refused(self):
        for options in ([], ["--calendar=official"], ["--holidays"]):
            for years in (["1899", "1900"], ["2298", "2299"]):
                with self.subTest(options=options, years=years):
                    result = run_cli([*options, *years], self.folder)
                    self.assertEqual(result.returncode, EXIT_USAGE)
                    self.assertEqual(len(result.stdout.splitlines()), 1, result.stdout)
                    self.assertIn("공식 음력은 1900~2298년만 계산합니다", result.stdout)
                    self.assertIn("--calendar=model", result.stdout)
        for options in ([], ["--calendar=official"]):
            result = run_cli(["convert", *options, "1899-12-31"], self.folder)
            self.assertEqual(result.returncode, EXIT_USAGE)
            self.assertEqual(result.stdout, "")
            self.assertIn("1900-01-01~2298-12-31", result.stderr)
        self.assertEqual(os.listdir(self.folder), [])

    def test_compare_counts_the_differing_days(self):
        result = run_cli(["compare", "2000", "2049"], self.folder)
        self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
        lines = result.stdout.splitlines()
        self.assertEqual(lines[-1], "음력 날짜가 다른 날: 298일 (18263일 중)")
        self.assertTrue(any(line.startswith("음력 2033년 윤7월\t") for line in lines))
        self.assertTrue(any(line.startswith("음력 2016년 1월\t모델 2016-02-09") for line in lines))

    def test_model_file_notes_the_days_that_differ(self):
        plain = run_cli(["--calendar=model", "2033", "2033"], self.folder)
        self.assertEqual(plain.returncode, EXIT_WRITTEN, plain.stderr)
        note = plain.stderr.splitlines()
        self.assertEqual(len(note), 1, plain.stderr)
        # compare counts the same days over the same years.
        compared = run_cli(["compare", "2033", "2033"], self.folder).stdout.splitlines()[-1]
        days = compared.split(": ")[1].split("일")[0]
        self.assertIn(f"2033~2033년에 모델 음력은 공식 음력과 {days}일이 다릅니다", note[0])
        self.assertIn("--calendar=official", note[0])
        self.assertEqual(plain.stdout.splitlines()[-1],
                         f'"{file_name(2033, 2033)}"파일 생성 완료.')
        # Years that agree, and years the official calendar does not serve: no note.
        for years in (["2024", "2026"], ["1800", "1850"]):
            quiet = run_cli(["--calendar=model", *years], self.folder)
            self.assertEqual(quiet.returncode, EXIT_WRITTEN)
            self.assertEqual(quiet.stderr, "", years)

    def test_plain_and_family_files(self):
        # The official calendar's file is the valid one, with or without options.
        calendar = self.generate(["--calendar=official"], 2033, 2033)
        self.assertEqual(str(calendar["VERSION"]), "2.0")
        self.assertIn(datetime.date(2033, 9, 8),
                      [e.decoded("DTSTART") for e in events_of(calendar) if str(e["SUMMARY"]) == "8.15"])
        calendar = self.generate(["--calendar=official", "--holidays", "--terms", "--mark-leap",
                                  "--strict"], 2024, 2026)
        chuseok = [d for d in holiday_dates(calendar, "추석") if d.year == 2025]
        self.assertEqual(chuseok, [datetime.date(2025, 10, 6)])
        # 2025's winter solstice falls minutes after midnight of 12-22.
        self.assertIn(datetime.date(2025, 12, 22), holiday_dates(calendar, "동지"))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]])
