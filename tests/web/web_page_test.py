#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The web page in headless Chromium: the files it downloads are the bytes
moonsheet-cli writes for the same options, bad input is refused next to its
field with nothing downloaded, the family list is imported, exported, kept
and cleared, and nothing is requested from another origin.

Environment: MOONSHEET_CLI (the program), MOONSHEET_WEB_SITE (the built
site, scripts/web --build)."""

import contextlib
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.request

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import web_support as web  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402

# A valid file's DTSTAMP is the time of its run; everything else must match.
DTSTAMP = re.compile(rb"^DTSTAMP:\d{8}T\d{6}Z\r$", re.MULTILINE)

FAMILY = (("아버지 생신", 3, 15, False), ("할머니 제사", 11, 30, False),
          ("윤달 생일", 6, 1, True), ("어머니 생신", 8, 2, False), ("삼촌; 생일, 축하", 1, 30, False))
# Rows with the eve and their own reminders: (name, month, day, leap, eve,
# reminders as typed; "" follows the whole family's, 없음 asks for none).
# 11.30 falls on 11.29 in a year whose 11th month has 29 days, and its eve
# a day before that.
FAMILY_OPTIONS = (("할아버지 제사", 11, 30, False, True, "7,1"),
                  ("할머니 생신", 6, 10, True, False, "1"),
                  ("아버지 생신", 3, 15, False, False, ""),
                  ("추석 성묘", 8, 15, False, False, "없음"),
                  ("윤달 제사", 4, 1, True, True, ""))
# Rows with the lunar year of a birth or a death and rows whose reminders
# have a time of their own: (name, month, day, leap, eve, reminders, born,
# died, the reminders' time). 2025 is a year of the death below: its count
# starts the year after.
FAMILY_YEARS = (("할아버지 제사", 11, 30, False, True, "1", "", "2019", "18:00"),
                ("어머니 생신", 8, 2, False, False, "", "1956"),
                ("윤달 생일", 6, 1, True, False, "7,1", "2024", "", "07:05"),
                ("할머니 제사", 3, 10, False, False, "없음", "1930", "2025"),
                ("아버지 생신", 3, 15, False, False, "3,0", "1950"))

# Option sets: what is typed into the page, and moonsheet-cli's arguments for
# the same file(s).
OPTION_SETS = [
    ("official plain",
     dict(first=2025, last=2026), ["--calendar=official", "2025", "2026"]),
    ("model plain",
     dict(first=2025, last=2026, calendar="model"), ["--calendar=model", "2025", "2026"]),
    ("model before year one",
     dict(first=-101, last=-99, calendar="model"), ["--calendar=model", "--", "-101", "-99"]),
    ("official family days, holidays, terms, leap marks",
     dict(first=2023, last=2026, family=FAMILY, holidays=True, terms=True, mark_leap=True),
     ["--calendar=official", "--events", "{events}", "--holidays", "--terms", "--mark-leap",
      "2023", "2026"]),
    ("model family days with a leap-month birthday",
     dict(first=2023, last=2025, calendar="model", family=FAMILY[:3]),
     ["--calendar=model", "--events", "{events}", "2023", "2025"]),
    ("official eve and reminders, the whole family's and a row's own",
     dict(first=2024, last=2026, family=FAMILY_OPTIONS, remind="3"),
     ["--calendar=official", "--events", "{events}", "--remind=3", "2024", "2026"]),
    ("model eve and reminders without the whole family's, terms",
     dict(first=2019, last=2021, calendar="model", family=FAMILY_OPTIONS, terms=True),
     ["--calendar=model", "--events", "{events}", "--terms", "2019", "2021"]),
    ("official no day markers, holidays and reminders",
     dict(first=2025, last=2027, family=FAMILY_OPTIONS, holidays=True, remind="7, 0",
          days="none"),
     ["--calendar=official", "--events", "{events}", "--holidays", "--remind=7,0",
      "--days=none", "2025", "2027"]),
    ("official chosen day markers with the last day, leap marks",
     dict(first=2025, last=2025, mark_leap=True, days="1,15,last"),
     ["--calendar=official", "--mark-leap", "--days=1,15,last", "2025", "2025"]),
    ("model chosen day markers without the last day, years per file",
     dict(first=2031, last=2033, calendar="model", days="30, 2", years_per_file=2),
     ["--calendar=model", "--days=30,2", "--years-per-file", "2", "2031", "2033"]),
    ("official years per file",
     dict(first=2024, last=2028, holidays=True, years_per_file=2),
     ["--calendar=official", "--holidays", "--years-per-file", "2", "2024", "2028"]),
    ("model plain years per file",
     dict(first=2030, last=2032, calendar="model", years_per_file=2),
     ["--calendar=model", "--years-per-file", "2", "2030", "2032"]),
    ("official titles with an age, a count and the eve, holidays on marked days",
     dict(first=2025, last=2026, family=FAMILY_YEARS, holidays=True),
     ["--calendar=official", "--events", "{events}", "--holidays", "2025", "2026"]),
    ("model holidays on the chosen marked days, leap marks",
     dict(first=2033, last=2034, calendar="model", family=FAMILY_YEARS[:1], holidays=True,
          mark_leap=True, days="1,15,last"),
     ["--calendar=model", "--events", "{events}", "--holidays", "--mark-leap",
      "--days=1,15,last", "2033", "2034"]),
]

# Titles the files of those option sets hold, as written (unfolded, TEXT
# escaped): an age, a count and the eve in one pair of parentheses, and a
# holiday on a marked day as one event with the marker's date.
TITLES_WRITTEN = {
    "official titles with an age, a count and the eve, holidays on marked days":
        ("할아버지 제사 (6주기\\, 기일 전날)", "어머니 생신 (만 69세)", "설날 (1.1)", "추석 (8.15)",
         "단오 (5.5)"),
    "model holidays on the chosen marked days, leap marks":
        ("할아버지 제사 (14주기\\, 기일 전날)", "설날 (1.1)", "추석 (8.15)"),
}

# The messages of the reminder and day-marker fields, which name them by the
# page's own labels and show what was typed.
def reminders_text(typed):
    return f"가족 행사 알림에는 며칠 전인지를 0부터 90까지 5개까지(예: 7,1), 또는 없음(none)을 씁니다: {typed}"


def days_text(typed):
    return ("날짜 표시에는 음력 날 1~30과 말일(last)을 쉼표로 나누어(예: 1,15,말일), 또는 없음(none)을 "
            f"씁니다: {typed}")

# Bad input: the form, the place (a CSS selector) its message must show, and its text.
BAD_INPUTS = [
    ("official year before 1900", dict(first=1899, last=1950), "#first-error",
     "공식 음력은 1900~2298년만 계산합니다."),
    ("model year past 2298", dict(first=2290, last=2299, calendar="model"), "#last-error",
     "-2085~2298년 사이의 연도만 입력 가능합니다."),
    ("model valid file before year one", dict(first=-5, last=10, calendar="model", holidays=True),
     "#first-error", "iCalendar에는 1년 이전의 날짜가 없어 이 파일을 만들 수 없습니다."),
    ("first after last", dict(first=2030, last=2025), "#last-error",
     "시작 해가 마지막 해보다 클 수 없습니다."),
    ("year not a number", dict(first="", last=2026), "#first-error", "정수를 입력하십시오."),
    ("whole family's reminder past 90 days", dict(first=2025, last=2026, remind="7,91"),
     "#remind-error", reminders_text("7,91")),
    ("whole family's six reminders", dict(first=2025, last=2026, remind="0,1,2,3,4,5"),
     "#remind-error", reminders_text("0,1,2,3,4,5")),
    ("whole family's reminders not a list", dict(first=2025, last=2026, remind="7;1"),
     "#remind-error", reminders_text("7;1")),
    # A slash would start another option (the eve): the row is refused as itself.
    ("a row's reminders with an option after them",
     dict(first=2025, last=2026, family=(("아버지", 3, 15, False, False, "1/전날"),)),
     "#rows > li:nth-child(1) [data-error]",
     "가족 목록 1번째 줄: 알림은 0~90일 전을 5개까지 씁니다 (알림:7,1 또는 알림:없음): "
     "3.15/알림:1;전날 아버지"),
    ("day marker 31", dict(first=2025, last=2026, days="1,31"), "#days-error",
     days_text("1,31")),
    ("day markers in words", dict(first=2025, last=2026, days="보름"), "#days-error",
     days_text("보름")),
    ("day markers none with others", dict(first=2025, last=2026, days="none,1"), "#days-error",
     days_text("none,1")),
    ("year beyond 32 bits", dict(first=2025, last=99999999999), "#last-error",
     "정수를 입력하십시오."),
    ("a year of birth the official calendar does not serve",
     dict(first=2025, last=2026, family=(("할머니 생신", 6, 10, False, False, "", "1899"),)),
     "#status", "생년이나 별세한 해 1899년이 이 달력이 계산하는 1900~2298년 밖에 있습니다."),
]


# What the page says when its core cannot answer (no WebAssembly, no core
# file, an aborted core, any other error).
NO_WASM_TEXT = ("이 브라우저에서는 WebAssembly를 쓸 수 없어 음력을 계산할 수 없습니다. "
                "WebAssembly를 켜거나 다른 브라우저에서 여십시오.")
MISSING_CORE_TEXT = ("계산하는 부분(moonsheet.js)을 불러오지 못했습니다. 페이지를 새로 고치십시오. "
                     "내려받은 사본이라면 moonsheet.js가 index.html과 같은 폴더에 있어야 합니다.")
ABORTED_TEXT = "메모리가 모자라 계산을 멈췄습니다. 기간을 줄여 다시 만드십시오."
ERROR_TEXT = "계산 중에 오류가 나서 멈췄습니다. 페이지를 새로 고친 뒤 다시 해 보십시오."

# A stand-in for moonsheet.js whose generate fails as the real core fails
# when it aborts (out of memory) or throws; today and the check before a run
# answer, so that the page starts and runs as usual.
FAILING_CORE = """
function createMoonsheet() {
  return Promise.resolve({
    today: () => ({ ok: true, lines: ['2026-01-01\t음력 2025년 11월 13일'] }),
    check: () => ({ ok: true }),
    generate: () => { throw new %s; },
  });
}
"""


def events_text(family):
    """The command line's events file of the rows, its options in the order
    the core writes them."""
    lines = []
    for row in family:
        name, month, day, leap, eve, reminders, born, died, time = web.family_day(row)
        options = (("/전날" if eve else "") + (f"/생년:{born}" if born else "")
                   + (f"/별세:{died}" if died else "")
                   + (f"/알림:{reminders}" + (f"@{time}" if time else "") if reminders else ""))
        lines.append(f"{'윤' if leap else ''}{month}.{day}{options} {name}\n")
    return "".join(lines)


def cli_files(arguments, family):
    """{file name: bytes} that moonsheet-cli writes for the arguments."""
    with tempfile.TemporaryDirectory() as folder:
        events = pathlib.Path(folder) / "events.txt"
        events.write_text(events_text(family), encoding="utf-8")
        output = pathlib.Path(folder) / "out"
        output.mkdir()
        command = [os.environ["MOONSHEET_CLI"], "--output", str(output)] + [
            str(events) if argument == "{events}" else argument for argument in arguments]
        subprocess.run(command, check=True, capture_output=True)
        return {path.name: path.read_bytes() for path in output.iterdir()}


def comparable(data):
    return DTSTAMP.sub(b"DTSTAMP:-\r", data)


class WebPageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stack = contextlib.ExitStack()
        cls.base = cls.stack.enter_context(web.serve(web.site_folder()))
        cls.url = cls.base + "index.html"

    @classmethod
    def tearDownClass(cls):
        cls.stack.close()

    def test_files_equal_the_command_lines(self):
        for name, form, arguments in OPTION_SETS:
            with self.subTest(name):
                expected = self.assert_page_writes_the_command_lines_files(form, arguments)
                written = b"".join(expected.values()).replace(b"\r\n ", b"")
                for title in TITLES_WRITTEN.get(name, ()):
                    self.assertIn(b"\r\nSUMMARY:" + title.encode() + b"\r\n", written, title)

    def test_ages_counts_and_reminder_times_equal_the_command_lines(self):
        # (form, moonsheet-cli's arguments, the same without the times)
        cases = [
            (dict(first=2024, last=2027, family=FAMILY_YEARS, remind="3", remind_at="07:30"),
             ["--events", "{events}", "--remind=3", "--remind-at=07:30", "2024", "2027"],
             ["--events", "{events}", "--remind=3", "2024", "2027"]),
            (dict(first=2025, last=2026, calendar="model", family=FAMILY_YEARS, holidays=True),
             ["--calendar=model", "--events", "{events}", "--holidays", "2025", "2026"],
             None),
        ]
        untimed = tuple(row[:8] for row in FAMILY_YEARS)
        for form, arguments, without_times in cases:
            with self.subTest(arguments=arguments):
                expected = self.assert_page_writes_the_command_lines_files(form, arguments)
                data = b"".join(expected.values())
                for title in ("어머니 생신 (만 69세)", "할아버지 제사 (6주기\\, 기일 전날)"):  # in 2025
                    self.assertIn(title.encode(), data.replace(b"\r\n ", b""))
                if without_times:  # the times are in the file
                    self.assertNotEqual(
                        {k: comparable(v) for k, v in expected.items()},
                        {k: comparable(v) for k, v in cli_files(without_times, untimed).items()})

    def assert_page_writes_the_command_lines_files(self, form, arguments):
        """Fills the page as the form says, makes the files and compares them
        with moonsheet-cli's for the arguments; returns moonsheet-cli's."""
        with web.browser() as driver:
            expected = cli_files(arguments, form.get("family", ()))
            web.open_page(driver, self.url)
            web.fill_form(driver, **form)
            web.generate(driver)
            links = web.download_links(driver)
            self.assertEqual(sorted(links), sorted(expected),
                             driver.find_element(By.ID, "status").text)
            if len(links) > 1:  # one link per part, each clicked by the user
                for link in links.values():
                    link.click()
            got = web.wait_for_downloads(driver, list(expected))
            for file_name, data in expected.items():
                self.assertEqual(comparable(got[file_name]), comparable(data), file_name)
                # Only a valid file has a run time in it.
                self.assertEqual(got[file_name] == data, not DTSTAMP.search(data), file_name)
        return expected

    def test_saved_copy_opened_from_the_disk_writes_the_same_file(self):
        # Chromium starts no worker for a file:// page: the page runs the core itself.
        name, form, arguments = OPTION_SETS[3]
        expected = cli_files(arguments, form["family"])
        with web.browser() as driver:
            web.open_page(driver, (web.site_folder() / "index.html").resolve().as_uri())
            web.fill_form(driver, **form)
            web.generate(driver)
            got = web.wait_for_downloads(driver, list(expected))
            for file_name, data in expected.items():
                self.assertEqual(comparable(got[file_name]), comparable(data), file_name)

    def test_page_runs_the_core_itself_when_the_worker_cannot_load(self):
        name, form, arguments = OPTION_SETS[1]
        expected = cli_files(arguments, ())
        with tempfile.TemporaryDirectory() as folder:
            site = pathlib.Path(folder) / "site"
            shutil.copytree(web.site_folder(), site)
            (site / "worker.js").unlink()
            with web.serve(site) as base, web.browser() as driver:
                web.open_page(driver, base + "index.html")
                # Asked of the worker before it failed, answered by the page.
                web.wait_for(lambda: re.match(r"\d{4}-\d\d-\d\d \([일월화수목금토]\)\t음력 \d+년",
                                              self.today_shown(driver)[0]),
                             "today's lunar date", seconds=20)
                web.fill_form(driver, **form)
                web.generate(driver)
                self.assertEqual(web.wait_for_downloads(driver, list(expected)), expected)

    def test_long_run_reports_its_progress_year_by_year(self):
        with web.browser() as driver:
            web.open_page(driver, self.url)
            web.fill_form(driver, first=-2085, last=2298, calendar="model")
            # Every value the page gives its progress bar, in order.
            driver.execute_script("""
                const bar = document.getElementById('progress');
                const value = Object.getOwnPropertyDescriptor(HTMLProgressElement.prototype, 'value');
                window.progressSeen = [];
                Object.defineProperty(bar, 'value', {
                  get() { return value.get.call(bar); },
                  set(v) { window.progressSeen.push([v, bar.max, bar.hidden]); value.set.call(bar, v); },
                });""")
            web.generate(driver)
            seen = driver.execute_script("return window.progressSeen")
            years = 2298 - -2085 + 1
            self.assertEqual(seen[0], [0, 1, False])  # the bar shows as the run starts
            shown = [done for done, total, hidden in seen[1:] if total == years and not hidden]
            self.assertEqual(shown, list(range(1, years + 1)))
            self.assertTrue(driver.find_element(By.ID, "progress").get_attribute("hidden"))

    def test_bad_input_is_shown_by_its_field_and_nothing_downloads(self):
        with web.browser() as driver:
            web.open_page(driver, self.url)
            for name, form, selector, message in BAD_INPUTS:
                with self.subTest(name):
                    web.fill_form(driver, **form)
                    web.generate(driver)
                    place = driver.find_element(By.CSS_SELECTOR, selector)
                    self.assertIn(message, place.text)
                    self.assertEqual(place.get_attribute("aria-live"), "polite")
                    self.assertEqual(web.download_links(driver), {})
            web.fill_form(driver, first=2025, last=2025)
            web.generate(driver)  # a good run after them clears the messages
            self.assertEqual(driver.find_elements(By.CSS_SELECTOR, ".error:not(:empty)"), [])
            web.wait_for_downloads(driver, ["음력calendar2025년01월~2025년12월.ics"])
            self.assertEqual(web.downloaded(driver), ["음력calendar2025년01월~2025년12월.ics"])

    def test_events_file_imported_and_exported_unchanged(self):
        family = FAMILY + FAMILY_OPTIONS + FAMILY_YEARS
        text = events_text(family)
        with tempfile.TemporaryDirectory() as folder, web.browser() as driver:
            events = pathlib.Path(folder) / "가족.txt"
            events.write_bytes(text.encode("utf-8"))
            web.open_page(driver, self.url)
            driver.find_element(By.ID, "import").send_keys(str(events))
            web.wait_for(lambda: len(web.rows(driver)) == len(family), "the imported rows")
            # A row's reminders and their time in their own fields, shown:
            # its 더 보기 open.
            row = web.rows(driver)[len(FAMILY + FAMILY_OPTIONS)]
            self.assertTrue(row.find_element(By.CSS_SELECTOR, "[data-field=died]").is_displayed())
            self.assertEqual(self.row_fields(driver, row, "reminders", "reminderTime", "born",
                                             "died"), ["1", "18:00", "", "2019"])
            web.press(driver, driver.find_element(By.ID, "export"), web.Keys.ENTER)
            exported = web.wait_for_downloads(driver, ["family.txt"])["family.txt"]
            self.assertEqual(exported, text.encode("utf-8"))

    def test_export_refuses_a_row_that_is_not_right(self):
        with web.browser() as driver:
            web.open_page(driver, self.url)
            web.fill_rows(driver, (FAMILY[0], ("제사", 11, 30, False, True, "7 어머니")))
            web.press(driver, driver.find_element(By.ID, "export"), web.Keys.ENTER)
            place = driver.find_element(By.CSS_SELECTOR, "#rows > li:nth-child(2) [data-error]")
            web.wait_for(lambda: place.text, "the row's message")
            # Blanks mean nothing in a list: the name cannot move into it.
            self.assertEqual(place.text, "가족 목록 2번째 줄: 알림은 0~90일 전을 5개까지 씁니다 "
                             "(알림:7,1 또는 알림:없음): 11.30/전날/알림:7어머니 제사")
            field = web.rows(driver)[1].find_element(By.CSS_SELECTOR, "[data-field=reminders]")
            self.assertEqual(field.get_attribute("aria-invalid"), "true")
            self.assertEqual(web.downloaded(driver), [])

    def test_a_rows_bad_year_or_time_is_refused_by_its_field(self):
        # (the row's fields after its leap flag, the field at fault, words of
        # the core's message)
        cases = [
            ((False, "", "1956년"), "born", "숫자로 씁니다"),
            ((False, "", "", "이천십구"), "died", "숫자로 씁니다"),
            ((False, "1", "", "", "25:00"), "reminderTime", "00:00~23:59"),
            ((False, "1", "", "", "6시"), "reminderTime", "00:00~23:59"),
            ((False, "91", "", "", "18:00"), "reminders", "90"),
            ((False, "", "", "", "18:00"), "reminders", "90"),  # a time needs its days
        ]
        with web.browser() as driver:
            web.open_page(driver, self.url)
            for extras, field, words in cases:
                with self.subTest(extras=extras):
                    web.fill_form(driver, first=2025, last=2026,
                                  family=(FAMILY[0], ("할머니 제사", 11, 30, False, *extras)))
                    row = web.rows(driver)[1]
                    # The message opens the row's 더 보기 when its field is there.
                    driver.execute_script("arguments[0].open = false",
                                          row.find_element(By.CSS_SELECTOR, "[data-more]"))
                    web.generate(driver)
                    # The message the core gives for the rows, by the row.
                    message = driver.execute_async_script(
                        "core.call({type: 'writeEvents', rows: readRows()})"
                        ".then(arguments[arguments.length - 1])")["message"]
                    self.assertIn(words, message)
                    self.assertEqual(row.find_element(By.CSS_SELECTOR, "[data-error]").text,
                                     message)
                    invalid = [element.get_attribute("data-field") for element in
                               row.find_elements(By.CSS_SELECTOR, "[aria-invalid=true]")]
                    self.assertEqual(invalid, [field])
                    active = driver.switch_to.active_element
                    self.assertEqual(active.get_attribute("data-field"), field)
                    self.assertTrue(active.is_displayed())
                    self.assertEqual(web.download_links(driver), {})
            # The time of every reminder, on the page.
            web.fill_form(driver, first=2025, last=2026, remind="1", remind_at="9시")
            web.generate(driver)
            self.assertEqual(driver.find_element(By.ID, "remind-at-error").text,
                             "알림 시각에는 알림 시각을 00:00부터 23:59까지(예: 18:00) 씁니다: 9시")
            self.assertEqual(driver.switch_to.active_element.get_attribute("id"), "remind-at")

    def test_bad_events_file_is_refused_and_the_list_kept(self):
        with tempfile.TemporaryDirectory() as folder, web.browser() as driver:
            events = pathlib.Path(folder) / "bad.txt"
            events.write_bytes("3.15 아버지\n3.31 어머니\n".encode("utf-8"))
            web.open_page(driver, self.url)
            web.fill_rows(driver, FAMILY[:1])
            driver.find_element(By.ID, "import").send_keys(str(events))
            error = driver.find_element(By.ID, "rows-error")
            web.wait_for(lambda: error.text, "the import's message")
            self.assertEqual(error.text, "bad.txt:2:1: 일은 1부터 30까지입니다: 3.31 어머니")
            self.assertEqual(len(web.rows(driver)), 1)

    @staticmethod
    def row_fields(driver, row, *fields):
        """The values of the row's fields, its 더 보기 opened as a user opens it."""
        more = row.find_element(By.CSS_SELECTOR, "[data-more]")
        if more.get_attribute("open") is None:
            web.press(driver, more.find_element(By.TAG_NAME, "summary"), web.Keys.ENTER)
        return [row.find_element(By.CSS_SELECTOR, f"[data-field={field}]").get_attribute("value")
                for field in fields]

    def test_list_survives_a_reload_and_clearing_empties_it(self):
        with web.browser() as driver:
            web.open_page(driver, self.url)
            # Reloaded as soon as the last key is typed: what waited to be
            # saved is saved as the page is left.
            web.fill_rows(driver, (FAMILY[0], FAMILY_YEARS[0], FAMILY_YEARS[2]))
            driver.refresh()
            web.open_page(driver, self.url)
            self.assertEqual([self.row_fields(driver, row, "name", "month", "reminders", "reminderTime",
                                              "born", "died") for row in web.rows(driver)],
                             [[FAMILY[0][0], "3", "", "", "", ""],
                              ["할아버지 제사", "11", "1", "18:00", "", "2019"],
                              ["윤달 생일", "6", "7,1", "07:05", "2024", ""]])
            web.press(driver, driver.find_element(By.ID, "clear"), web.Keys.ENTER)
            self.assertEqual(web.rows(driver), [])
            driver.refresh()
            web.open_page(driver, self.url)
            self.assertEqual(web.rows(driver), [])
            self.assertIsNone(driver.execute_script(
                "return localStorage.getItem('moonsheet.familyDays')"))

    @staticmethod
    def today_shown(driver):
        """The lines of the today section, as the page shows them."""
        return driver.execute_script(
            "return [document.getElementById('today-lunar').textContent, ...Array.from("
            "document.querySelectorAll('#today-next li'), (item) => item.textContent)]")

    def cli_today(self, today, family, holidays=False, calendar="official"):
        """The lines moonsheet-cli today prints for the day and the family days."""
        with tempfile.TemporaryDirectory() as folder:
            events = pathlib.Path(folder) / "events.txt"
            events.write_text(events_text(family), encoding="utf-8")
            command = [os.environ["MOONSHEET_CLI"], "today", f"--calendar={calendar}",
                       f"--today={today}", "--events", str(events)]
            result = subprocess.run(command + (["--holidays"] if holidays else []), check=True,
                                    capture_output=True, text=True)
            return result.stdout.splitlines()

    def test_today_is_what_the_command_line_prints_for_a_fixed_day(self):
        # 2026-02-16 is the last day of lunar 2025 (12.29), the first of 설날: the
        # days to come reach into the next lunar year; 2033-08-25 is where the
        # two calendars disagree on the month.
        family = (FAMILY_OPTIONS + FAMILY_YEARS[:2]
                  + (("설 준비", 12, 29, False), ("고모 생신", 2, 1, False)))
        with web.browser() as driver:
            for today, calendar, holidays in (("2026-02-16", "official", True),
                                              ("2026-02-16", "model", False),
                                              ("2033-08-25", "official", True)):
                with self.subTest(today=today, calendar=calendar, holidays=holidays):
                    expected = self.cli_today(today, family, holidays, calendar)
                    self.assertGreater(len(expected), len(family))  # the family days to come
                    web.open_page(driver, f"{self.url}?today={today}")
                    web.fill_form(driver, first=2025, last=2026, calendar=calendar,
                                  family=family, holidays=holidays)
                    web.wait_for(lambda: self.today_shown(driver) == expected,
                                 f"the lines of today: {expected}", seconds=20)
            # A fixed day that is no date is refused, not taken as the clock's.
            web.open_page(driver, f"{self.url}?today=2026-02-30")
            web.wait_for(lambda: self.today_shown(driver) == ["오늘 날짜를 알 수 없습니다."],
                         "the refusal of a day that is no date", seconds=20)

    def test_todays_view_holds_the_command_lines_days_weekdays_and_round_birthdays(self):
        # Born in lunar 1966: the 환갑 on lunar 2026's 3.15.
        family = (("어머니 생신", 3, 15, False, False, "", "1966"), ("설 준비", 12, 29, False))
        expected = self.cli_today("2026-02-17", family, holidays=True)
        with web.browser() as driver:
            web.open_page(driver, f"{self.url}?today=2026-02-17")
            view = driver.execute_async_script(
                "core.call({type: 'today', options: {today: '2026-02-17', calendar: 'official',"
                " holidays: true, rows: arguments[0]}}).then(arguments[arguments.length - 1])",
                [{"name": name, "month": str(month), "day": str(day), "leap": leap, "eve": eve,
                  "reminders": reminders, "born": born, "died": died}
                 for name, month, day, leap, eve, reminders, born, died, _
                 in map(web.family_day, family)])
        self.assertTrue(view["ok"], view)
        self.assertEqual(view["lines"], expected)
        # The fields are the lines' parts: the first line, then one a day.
        self.assertEqual(expected[0], f"{view['date']} ({view['weekday']})\t{view['lunar']}"
                                      f"\t{view['year']}")
        self.assertEqual(len(view["upcoming"]), len(expected) - 1)
        for day, line in zip(view["upcoming"], expected[1:]):
            parts = [day["dDay"], f"{day['date']} ({day['weekday']})", day["title"]]
            if day["roundBirthday"]:
                parts.append(day["roundBirthday"])
            self.assertEqual("\t".join(parts), line)
            self.assertEqual(day["dDay"], "D-DAY" if day["daysLeft"] == 0
                             else f"D-{day['daysLeft']}")
        self.assertEqual([day["title"] for day in view["upcoming"] if day["roundBirthday"]],
                         ["어머니 생신 (만 60세)"])
        self.assertEqual(view["upcoming"][0]["title"], "설날")

    def test_todays_large_view_shows_the_command_lines_days_in_large_letters(self):
        # Born in lunar 1966: the 환갑 on lunar 2026's 3.15; a 제사 on the eve.
        family = (("어머니 생신", 3, 15, False, False, "", "1966"),
                  ("할아버지 제사", 1, 20, False, True), ("설 준비", 12, 29, False))
        expected = self.cli_today("2026-02-17", family, holidays=True)
        first, *upcoming = [line.split("\t") for line in expected]
        self.assertIn("환갑", [day[-1] for day in upcoming])

        def spoken(date_and_weekday, with_year=True):
            date, weekday = date_and_weekday.removesuffix(")").split(" (")
            year, month, day = (int(part) for part in date.split("-"))
            return f"{year}년 " * with_year + f"{month}월 {day}일 {weekday}요일"

        for width, height in ((1280, 900), (375, 812)):
            with self.subTest(width=width), web.browser(width, height) as driver:
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": height, "deviceScaleFactor": 1,
                    "mobile": width < 500})
                web.open_page(driver, f"{self.url}?today=2026-02-17")
                web.fill_form(driver, first=2025, last=2026, family=family, holidays=True)
                web.wait_for(lambda: self.today_shown(driver) == expected, "today's lines",
                             seconds=20)
                opener = driver.find_element(By.ID, "today-large-open")
                web.press(driver, opener, web.Keys.ENTER)
                view = driver.find_element(By.ID, "today-large")
                web.wait_for(view.is_displayed, "the large view")
                date = driver.find_element(By.ID, "today-large-date")
                self.assertEqual(date.text, spoken(first[0]))
                self.assertEqual(driver.find_element(By.ID, "today-large-lunar").text,
                                 f"{first[1]} ({first[2]})")
                items = driver.find_elements(By.CSS_SELECTOR, "#today-large-next li")
                shown = [[part.text for part in item.find_elements(By.TAG_NAME, "span")]
                         for item in items]
                # The day itself is 오늘, as it is said, rather than D-DAY.
                self.assertEqual(shown, [["오늘" if dday == "D-DAY" else dday,
                                          spoken(when, with_year=False), *rest]
                                         for dday, when, *rest in upcoming])
                # Large, whole and on top: the day and the first days to come
                # are seen without scrolling, and nothing runs off the side.
                self.assertGreaterEqual(float(driver.execute_script(
                    "return parseFloat(getComputedStyle(arguments[0]).fontSize)", date)), 32)
                for element in (date, driver.find_element(By.ID, "today-large-close"), *items[:3]):
                    self.assertTrue(web.in_view(driver, element), element.text)
                self.assertLessEqual(driver.execute_script(
                    "return arguments[0].scrollWidth - arguments[0].clientWidth", view), 0)
                keep = os.environ.get("MOONSHEET_KEEP_SCREENSHOTS")
                if keep:
                    driver.save_screenshot(str(pathlib.Path(keep) / f"today-large-{width}.png"))
                # Escape closes it, and the keyboard is back on its button.
                driver.switch_to.active_element.send_keys(web.Keys.ESCAPE)
                web.wait_for(lambda: not view.is_displayed(), "the large view closed")
                self.assertEqual(driver.switch_to.active_element, opener)

    def test_the_core_reads_a_date_as_convert_does(self):
        texts = ("2026-12-17", "2026.12.17", "2026. 12. 17.", "2026/12/17", "2026년 12월 17일",
                 "오늘", "2027.1.5", "2026.02.30", "2026-12-17.", "어제")
        with tempfile.TemporaryDirectory() as folder:
            converted = {}
            for text in texts:
                result = subprocess.run([os.environ["MOONSHEET_CLI"], "convert",
                                         "--today=2026-03-01", text], cwd=folder,
                                        capture_output=True, text=True, check=False)
                converted[text] = (result.stdout.split("\t")[0] if result.returncode == 0
                                   else result.stderr.strip().removeprefix("moonsheet-cli: "))
        with web.browser() as driver:
            web.open_page(driver, self.url)
            for text in texts:
                with self.subTest(text=text):
                    read = driver.execute_async_script(
                        "core.call({type: 'readDate', options: {text: arguments[0],"
                        " today: '2026-03-01'}}).then(arguments[arguments.length - 1])", text)
                    if read["ok"]:
                        self.assertEqual(read["date"], converted[text])
                        self.assertIn(read["weekday"], "일월화수목금토")
                    else:
                        self.assertEqual(read["message"], converted[text])
        self.assertEqual(converted["오늘"], "2026-03-01")
        self.assertIn("YYYY년 MM월 DD일", converted["어제"])

    def test_today_on_the_browsers_clock_is_what_the_command_line_prints(self):
        family = (("아버지 생신", 3, 15, False), ("설", 1, 1, False, True, "3"))
        with web.browser() as driver:
            web.open_page(driver, self.url)
            web.fill_rows(driver, family)
            web.set_checked(driver, "holidays", False)  # on at a first visit
            today = driver.execute_script(
                "const d = new Date(); return [d.getFullYear(), d.getMonth() + 1, d.getDate()]"
                ".map((n, i) => String(n).padStart(i ? 2 : 4, '0')).join('-')")
            expected = self.cli_today(today, family)
            self.assertEqual(len(expected), 3)
            web.wait_for(lambda: self.today_shown(driver) == expected,
                         f"the lines of today: {expected}", seconds=20)

    def test_every_field_has_a_label_and_the_page_fits_375_px(self):
        with web.browser() as driver:
            web.open_page(driver, self.url)
            web.fill_rows(driver, FAMILY[:2])
            unlabelled = driver.execute_script(
                "return Array.from(document.querySelectorAll('input, button'))"
                ".filter((e) => !(e.labels && e.labels.length) && !e.getAttribute('aria-label')"
                " && !e.textContent.trim()).map((e) => e.outerHTML)")
            self.assertEqual(unlabelled, [])
            for width in (375, 1200):
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": 800, "deviceScaleFactor": 1, "mobile": width < 500})
                self.assertEqual(driver.execute_script("return window.innerWidth"), width)
                self.assertLessEqual(
                    driver.execute_script("return document.documentElement.scrollWidth"), width)

    def test_keyboard_alone_reaches_every_control_and_makes_the_file(self):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        with web.browser() as driver:
            web.open_page(driver, self.url)
            web.fill_rows(driver, FAMILY[:1])
            driver.find_element(By.TAG_NAME, "h1").click()  # Tab starts from the top
            press = lambda key: ActionChains(driver).send_keys(key).perform()  # noqa: E731
            press(Keys.TAB)
            reached = []
            for _ in range(40):
                active = driver.switch_to.active_element
                reached.append(active.get_attribute("id") or active.get_attribute("data-action"))
                if reached[-1] == "generate":
                    break
                if reached[-1] == "more-summary":
                    press(Keys.ENTER)  # 더 보기 opens from the keyboard
                press(Keys.TAB)
            for control in ("first", "last", "calendar-official", "add-row", "import", "export",
                            "clear", "holidays", "terms", "mark-leap", "remind", "marks-1-15",
                            "more-summary", "days", "years-per-file", "remove", "generate"):
                self.assertIn(control, reached)
            for field in ("name", "month", "day", "leap", "eve", "reminders"):
                self.assertIn(f"row-0-{field}", reached)
            press(Keys.ENTER)
            year = driver.find_element(By.ID, "first").get_attribute("value")
            last = driver.find_element(By.ID, "last").get_attribute("value")
            # A first visit's file: 명절 on, the day markers on 1 and 15.
            name = f"음력calendar{year}년01월~{last}년12월_가족_명절_날짜1-15.ics"
            web.wait_for_downloads(driver, [name])

    def test_no_request_leaves_the_origin(self):
        with web.browser() as driver:
            web.open_page(driver, self.url)
            web.fill_form(driver, first=2025, last=2026, family=FAMILY, holidays=True, terms=True)
            web.generate(driver)
            web.wait_for_downloads(driver, ["음력calendar2025년01월~2026년12월_가족_명절_절기.ics"])
            requested = []
            for entry in driver.get_log("performance"):
                message = json.loads(entry["message"])["message"]
                if message["method"] == "Network.requestWillBeSent":
                    requested.append(message["params"]["request"]["url"])
            requested += driver.execute_script(
                "return performance.getEntriesByType('resource').map((e) => e.name)")
            self.assertIn(self.base + "worker.js", requested)  # the log sees the page's own
            foreign = [url for url in requested
                       if not url.startswith((self.base, "blob:", "data:"))]
            self.assertEqual(foreign, [])
            csp = driver.find_element(By.CSS_SELECTOR, "meta[http-equiv=Content-Security-Policy]")
            self.assertIn("default-src 'none'", csp.get_attribute("content"))

    # ---- A page that never hangs.

    def assert_run_ended_with(self, driver, message):
        """Presses 만들기 and sees the run end with the message, the controls back."""
        web.generate(driver)
        status = driver.find_element(By.ID, "status")
        self.assertEqual(status.text, message)
        self.assertTrue(driver.find_element(By.ID, "generate").is_enabled())
        self.assertTrue(driver.find_element(By.ID, "progress").get_attribute("hidden"))
        self.assertTrue(driver.find_element(By.ID, "cancel").get_attribute("hidden"))
        self.assertEqual(web.download_links(driver), {})

    def test_every_failure_of_the_core_ends_the_run_with_a_message(self):
        # (what fails, Chromium's arguments, the site's change, the message of
        # today's line or None when today still answers, the run's message)
        cases = [
            ("no WebAssembly", ["--js-flags=--jitless"], None, NO_WASM_TEXT, NO_WASM_TEXT),
            ("no core file", [], "missing", MISSING_CORE_TEXT, MISSING_CORE_TEXT),
            ("the core aborts", [], FAILING_CORE % "WebAssembly.RuntimeError('Aborted(OOM)')",
             None, ABORTED_TEXT),
            ("the core throws", [], FAILING_CORE % "TypeError('x is not a function')", None,
             ERROR_TEXT),
        ]
        for name, arguments, core, today, message in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                site = pathlib.Path(folder) / "site"
                shutil.copytree(web.site_folder(), site)
                if core == "missing":
                    (site / "moonsheet.js").unlink()
                elif core is not None:
                    (site / "moonsheet.js").write_text(core, encoding="utf-8")
                with web.serve(site) as base, web.browser(arguments=arguments) as driver:
                    web.open_page(driver, base + "index.html")
                    if today is not None:
                        web.wait_for(lambda: self.today_shown(driver) == [today],
                                     f"today's line saying {today}", seconds=20)
                    web.fill_form(driver, first=2025, last=2026)
                    self.assert_run_ended_with(driver, message)
                    # Every run ends so, not only the first.
                    self.assert_run_ended_with(driver, message)

    def test_cancel_stops_a_run_and_the_next_one_works(self):
        with web.browser() as driver:
            web.open_page(driver, self.url)
            # About 90 MB of the model's days: a run of a minute or more.
            web.fill_form(driver, first=1, last=2298, calendar="model", holidays=True, terms=True,
                          days=",".join(str(day) for day in range(1, 16)))
            cancel = driver.find_element(By.ID, "cancel")
            bar = driver.find_element(By.ID, "progress")
            web.press(driver, driver.find_element(By.ID, "generate"), web.Keys.ENTER)
            web.wait_for(lambda: float(bar.get_attribute("value")) > 0, "the run under way")
            self.assertTrue(cancel.is_displayed())
            web.press(driver, cancel, web.Keys.ENTER)
            status = driver.find_element(By.ID, "status")
            web.wait_for(lambda: status.text == "만들기를 취소했습니다.", "the cancelled run",
                         seconds=5)
            self.assertTrue(driver.find_element(By.ID, "generate").is_enabled())
            self.assertFalse(bar.is_displayed())
            self.assertFalse(cancel.is_displayed())
            self.assertEqual(web.download_links(driver), {})
            # Today's line, asked of the stopped worker, is answered by the next.
            web.fill_rows(driver, FAMILY[:1])
            web.wait_for(lambda: any(FAMILY[0][0] in line for line in self.today_shown(driver)),
                         "today's lines with the new row", seconds=20)
            name, form, arguments = OPTION_SETS[1]
            expected = cli_files(arguments, ())
            web.fill_form(driver, **form)
            web.generate(driver)
            self.assertEqual(web.wait_for_downloads(driver, list(expected)), expected)
            self.assertEqual(web.downloaded(driver), sorted(expected))

    def test_progress_moves_on_the_official_calendar(self):
        with web.browser() as driver:
            web.open_page(driver, self.url)
            web.fill_form(driver, first=1900, last=2298, holidays=True, terms=True)
            driver.execute_script("""
                const bar = document.getElementById('progress');
                const value = Object.getOwnPropertyDescriptor(HTMLProgressElement.prototype, 'value');
                window.progressSeen = [];
                Object.defineProperty(bar, 'value', {
                  get() { return value.get.call(bar); },
                  set(v) { window.progressSeen.push([v, bar.max]); value.set.call(bar, v); },
                });""")
            web.generate(driver)
            self.assertIn("파일을 만들었습니다", driver.find_element(By.ID, "status").text)
            seen = driver.execute_script("return window.progressSeen")
            years = 2298 - 1900 + 1
            between = [done for done, total in seen if total == years and 0 < done < years]
            self.assertGreaterEqual(len(between), 10, seen)
            self.assertEqual(between, sorted(between))
            self.assertEqual(seen[-1], [years, years])

    def test_a_run_over_the_size_budget_is_refused_before_it_starts(self):
        # A thousand family days with two reminders each, every day marked,
        # holidays and terms: about 250 MB for the official calendar's range.
        stored = [{"name": f"가족 행사 {n:04d}번", "month": str(n % 12 + 1), "day": str(n % 29 + 1),
                   "leap": False, "eve": False, "reminders": "7,1"} for n in range(1000)]
        every_day = ",".join(str(day) for day in range(1, 31))
        with web.browser() as driver:
            web.open_page(driver, self.url)
            driver.execute_script("localStorage.setItem('moonsheet.familyDays', arguments[0])",
                                  json.dumps(stored))
            web.open_page(driver, self.url)
            self.assertEqual(len(web.rows(driver)), 1000)
            form = dict(first=1900, last=2298, family=None, holidays=True, terms=True,
                        days=every_day)
            web.fill_form(driver, **form)
            driver.execute_script("""
                window.progressShown = false;
                new MutationObserver(() => {
                  if (!document.getElementById('progress').hidden) window.progressShown = true;
                }).observe(document.getElementById('progress'), {attributes: true});""")
            web.generate(driver)
            error = driver.find_element(By.ID, "last-error").text
            estimate = re.match(r"만들 파일이 약 (\d+) MB로 이 페이지가 한 번에 만들 수 있는 "
                                r"200 MB를 넘습니다\. 기간을 줄이거나", error)
            self.assertTrue(estimate, error)
            self.assertFalse(driver.execute_script("return window.progressShown"))
            self.assertEqual(web.download_links(driver), {})
            # Ten of the years are made; the estimate was their size, a little over.
            form.update(first=1990, last=1999)
            web.fill_form(driver, **form)
            web.generate(driver)
            (name,) = web.download_links(driver)
            made = len(web.wait_for_downloads(driver, [name])[name])
            whole = made * (2298 - 1900 + 1) / 10 / 1e6
            self.assertLessEqual(whole, int(estimate.group(1)) + 1)
            self.assertGreater(whole, int(estimate.group(1)) * 0.7)

    # ---- What the page takes in.

    def cli_events_message(self, path):
        """What moonsheet-cli says of the events file, without its own name and
        the file's folder."""
        result = subprocess.run([os.environ["MOONSHEET_CLI"], "--events", str(path), "2025", "2025"],
                                capture_output=True, text=True, cwd=path.parent)
        self.assertNotEqual(result.returncode, 0)
        message = (result.stdout + result.stderr).strip().replace(f"{path.parent}/", "")
        return message.removeprefix("moonsheet-cli: ")

    def test_import_refuses_what_the_command_line_refuses_and_keeps_the_list(self):
        rows = "".join(f"1.{day % 30 + 1} 행사{day}\n" for day in range(1001))
        # (file, bytes), each refused by the command line too
        cases = [
            ("cp949.txt", "3.15 아버지 생신\n".encode("cp949")),
            ("overlong.txt", b"1.15 \xc0\xaf\n"),
            ("large.txt", ("# " + "x" * 1000 + "\n").encode() * 1100),
            ("rows.txt", rows.encode()),
        ]
        with tempfile.TemporaryDirectory() as folder, web.browser() as driver:
            web.open_page(driver, self.url)
            web.fill_rows(driver, FAMILY[:1])
            for name, data in cases:
                with self.subTest(name):
                    path = pathlib.Path(folder) / name
                    path.write_bytes(data)
                    driver.execute_script("document.getElementById('rows-error').textContent = ''")
                    driver.find_element(By.ID, "import").send_keys(str(path))
                    error = driver.find_element(By.ID, "rows-error")
                    web.wait_for(lambda: error.text, "the import's message")
                    self.assertEqual(error.text, self.cli_events_message(path))
                    names = [row.find_element(By.CSS_SELECTOR, "[data-field=name]")
                             .get_attribute("value") for row in web.rows(driver)]
                    self.assertEqual(names, [FAMILY[0][0]])
            # A thousand rows are taken.
            path = pathlib.Path(folder) / "thousand.txt"
            path.write_text(rows.split("\n", 1)[1], encoding="utf-8")
            driver.find_element(By.ID, "import").send_keys(str(path))
            web.wait_for(lambda: len(web.rows(driver)) == 1000, "a thousand rows")

    def test_a_bad_row_shows_the_command_lines_message_by_its_field(self):
        # (the row, its field the message belongs to)
        cases = [
            (("어머니", 13, 1, False), "month"),
            (("어머니", 4, 31, False), "day"),
            (("", 4, 1, False), "name"),
            (("어머니", 4, 1, False, True, "일주일"), "reminders"),
            (("어머니", 4, 1, True, False, "1@25:00"), "reminders"),
        ]
        with tempfile.TemporaryDirectory() as folder, web.browser() as driver:
            web.open_page(driver, self.url)
            for row, field in cases:
                with self.subTest(row=row):
                    path = pathlib.Path(folder) / "events.txt"
                    path.write_text(events_text((FAMILY[0], row)), encoding="utf-8")
                    # The page numbers its rows; the line's column is not shown there.
                    wanted = re.sub(r"^events\.txt:2:\d+: ", "가족 목록 2번째 줄: ",
                                    self.cli_events_message(path))
                    web.fill_form(driver, first=2025, last=2025, family=(FAMILY[0], row))
                    web.generate(driver)
                    place = driver.find_element(By.CSS_SELECTOR,
                                                "#rows > li:nth-child(2) [data-error]")
                    self.assertEqual(place.text, wanted)
                    input_ = web.rows(driver)[1].find_element(By.CSS_SELECTOR,
                                                              f"[data-field={field}]")
                    self.assertEqual(input_.get_attribute("aria-invalid"), "true")
                    self.assertEqual(web.download_links(driver), {})

    # ---- The list in storage.

    def test_a_malformed_stored_row_is_dropped_with_a_notice(self):
        good = {"name": "아버지 생신", "month": "3", "day": "15", "leap": False, "eve": False,
                "reminders": ""}
        with web.browser() as driver:
            web.open_page(driver, self.url)
            for poison in ({"name": {"toString": 1}}, {"name": "x", "leap": "yes"}, None, 7):
                with self.subTest(poison=poison):
                    stored = [good, poison, dict(good, name="어머니 생신", month=8)]
                    driver.execute_script("localStorage.setItem('moonsheet.familyDays', arguments[0])",
                                          json.dumps(stored))
                    web.open_page(driver, self.url)
                    names = [row.find_element(By.CSS_SELECTOR, "[data-field=name]")
                             .get_attribute("value") for row in web.rows(driver)]
                    self.assertEqual(names, ["아버지 생신", "어머니 생신"])
                    self.assertEqual(driver.find_element(By.ID, "storage-status").text,
                                     "저장된 가족 행사 중 1개가 손상되어 빼고 불러왔습니다. 나머지는 그대로입니다.")
                    web.wait_for(lambda: re.match(r"\d{4}-\d\d-\d\d \([일월화수목금토]\)\t음력 ",
                                                  self.today_shown(driver)[0]),
                                 "today's lunar date", seconds=20)
                    kept = json.loads(driver.execute_script(
                        "return localStorage.getItem('moonsheet.familyDays')"))
                    self.assertEqual([row["name"] for row in kept], names)

    def test_a_failed_save_is_shown_until_a_save_succeeds(self):
        with web.browser() as driver:
            web.open_page(driver, self.url)
            web.fill_rows(driver, FAMILY[:1])
            status = driver.find_element(By.ID, "storage-status")
            self.assertEqual(status.text, "")
            driver.execute_script("""
                window.realSetItem = Storage.prototype.setItem;
                Storage.prototype.setItem = function () {
                  throw new DOMException('full', 'QuotaExceededError');
                };""")
            name = web.rows(driver)[0].find_element(By.CSS_SELECTOR, "[data-field=name]")
            name.send_keys("님")
            web.wait_for(lambda: "이 브라우저에 저장하지 못했습니다" in status.text, "the failed save",
                         seconds=5)
            driver.execute_script("Storage.prototype.setItem = window.realSetItem")
            name.send_keys("!")
            web.wait_for(lambda: status.text == "", "the save that succeeds", seconds=5)
            web.open_page(driver, self.url)
            name = web.rows(driver)[0].find_element(By.CSS_SELECTOR, "[data-field=name]")
            self.assertEqual(name.get_attribute("value"), FAMILY[0][0] + "님!")

    def test_a_copy_opened_from_the_disk_keeps_nothing_in_storage(self):
        with web.browser() as driver:
            url = (web.site_folder() / "index.html").resolve().as_uri()
            web.open_page(driver, url)
            self.assertIn("디스크에서 연 사본이라 목록을 저장하지 않습니다",
                          driver.find_element(By.ID, "storage-note").text)
            web.fill_rows(driver, FAMILY[:2])
            web.set_checked(driver, "terms", True)
            self.assertEqual(driver.execute_script("return localStorage.length"), 0)
            web.open_page(driver, url)
            self.assertEqual(web.rows(driver), [])
            self.assertFalse(driver.find_element(By.ID, "terms").is_selected())
            # Served, the page says where the list is kept.
            web.open_page(driver, self.url)
            self.assertEqual(driver.find_element(By.ID, "storage-note").text,
                             "이 목록과 아래의 선택은 이 브라우저에만 저장됩니다.")

    def test_focus_after_removing_a_row_stays_in_the_list(self):
        with web.browser() as driver:
            web.open_page(driver, self.url)
            web.fill_rows(driver, FAMILY[:3])

            def remove(index):
                button = web.rows(driver)[index].find_element(By.CSS_SELECTOR,
                                                              "[data-action=remove]")
                web.press(driver, button, web.Keys.ENTER)
                return driver.switch_to.active_element

            second = web.rows(driver)[1].find_element(By.CSS_SELECTOR, "[data-field=name]")
            self.assertEqual(remove(0), second)  # the next row's name
            self.assertEqual(remove(1).get_attribute("id"), "add-row")  # the last row: 행사 추가
            self.assertEqual(remove(0).get_attribute("id"), "add-row")
            self.assertEqual(web.rows(driver), [])

    def test_blob_urls_are_revoked_when_replaced(self):
        with web.browser() as driver:
            web.open_page(driver, self.url)
            web.fill_form(driver, first=2025, last=2028, years_per_file=2)
            web.generate(driver)
            first_links = sorted(link.get_attribute("href")
                                 for link in web.download_links(driver).values())
            self.assertEqual(len(first_links), 2)
            driver.execute_script("""
                window.revoked = [];
                const revoke = URL.revokeObjectURL;
                URL.revokeObjectURL = (url) => { window.revoked.push(url); revoke(url); };""")
            web.generate(driver)
            self.assertEqual(sorted(driver.execute_script("return window.revoked")), first_links)
            self.assertEqual(len(web.download_links(driver)), 2)

    # ---- The policy where it applies.

    def test_the_served_policy_keeps_the_worker_off_the_network(self):
        # A worker started as the page starts its own tries to reach another
        # local server and to run text as code; the served header forbids both.
        probe = """
        const results = {};
        // no-cors: without the policy the request is made and answered (opaquely).
        fetch(location.search.slice(1), { mode: 'no-cors' }).then(
          () => { results.fetch = 'went through'; },
          (error) => { results.fetch = 'refused'; }).then(() => {
          try { results.eval = String(eval('1 + 1')); } catch (error) { results.eval = 'refused'; }
          postMessage(results);
        });
        """
        with tempfile.TemporaryDirectory() as folder:
            site = pathlib.Path(folder) / "site"
            shutil.copytree(web.site_folder(), site)
            (site / "probe.js").write_text(probe, encoding="utf-8")
            other = pathlib.Path(folder) / "other"
            other.mkdir()
            (other / "secret.txt").write_text("x", encoding="utf-8")
            with web.serve(site) as base, web.serve(other) as other_base, \
                    web.browser() as driver:
                for name in ("index.html", "worker.js", "moonsheet.js"):
                    with urllib.request.urlopen(base + name) as response:
                        self.assertIn("default-src 'none'",
                                      response.headers["Content-Security-Policy"], name)
                web.open_page(driver, self.url.replace(self.base, base))
                results = driver.execute_async_script("""
                    const done = arguments[arguments.length - 1];
                    const worker = new Worker('probe.js?' + arguments[0]);
                    worker.onmessage = (event) => done(event.data);
                    worker.onerror = (event) => done({error: String(event.message)});
                    """, other_base + "secret.txt")
                self.assertEqual(results, {"fetch": "refused", "eval": "refused"})

    # ---- A family's first file.

    def test_first_visit_makes_a_family_file_of_ten_years_with_holidays(self):
        # A family day typed on the first visit is reminded 7 days and 1 day
        # before at 09:00; the holidays are not reminded.
        family = (("할아버지 제사", 11, 30, False, True),)
        with web.browser() as driver:
            web.open_page(driver, self.url)
            year = driver.execute_script("return new Date().getFullYear()")
            value = lambda element_id: driver.find_element(By.ID, element_id)  # noqa: E731
            # The first visit's choices are the core's, once it has answered.
            web.wait_for(lambda: value("first").get_attribute("value") != "", "the first year")
            self.assertEqual((value("first").get_attribute("value"),
                              value("last").get_attribute("value")), (str(year), str(year + 9)))
            self.assertTrue(value("holidays").is_selected())
            self.assertFalse(value("terms").is_selected())
            self.assertTrue(value("marks-1-15").is_selected())
            self.assertTrue(value("calendar-official").is_selected())
            self.assertIsNone(value("more").get_attribute("open"))  # 더 보기 closed
            self.assertFalse(driver.execute_script("return arguments[0].checkVisibility()",
                                                   value("years-per-file")))
            self.assertEqual((value("remind").get_attribute("value"),
                              value("remind-at").get_attribute("value")), ("7,1", "09:00"))
            expected = cli_files(["--holidays", "--days=1,15", "--remind=7,1", "--remind-at=09:00",
                                  "--events", "{events}", str(year), str(year + 9)], family)
            self.assertIn(b"TRIGGER", b"".join(expected.values()))
            web.fill_rows(driver, family)
            web.generate(driver)
            got = web.wait_for_downloads(driver, list(expected))
            for file_name, data in expected.items():
                self.assertEqual(comparable(got[file_name]), comparable(data), file_name)

    def test_choices_survive_a_reload_and_clearing_resets_them(self):
        def choices(driver):
            return driver.execute_script("""
                const v = (id) => document.getElementById(id);
                return [v('first').value, v('last').value, v('remind').value, v('days').value,
                        v('years-per-file').value, v('holidays').checked, v('terms').checked,
                        v('mark-leap').checked, document.forms.form.elements.calendar.value,
                        document.forms.form.elements.marks.value, v('more').open];""")

        with web.browser() as driver:
            web.open_page(driver, self.url)
            first_visit = choices(driver)
            web.fill_form(driver, first=1890, last=1899, calendar="model", terms=True,
                          mark_leap=True, remind="3", days="1,last", years_per_file=2)
            web.choose(driver, "marks-none")
            chosen = ["1890", "1899", "3", "1,last", "2", False, True, True, "model", "none", True]
            self.assertEqual(choices(driver), chosen)
            web.open_page(driver, self.url)
            self.assertEqual(choices(driver), chosen)
            web.press(driver, driver.find_element(By.ID, "clear"), web.Keys.ENTER)
            self.assertEqual(choices(driver), first_visit)
            web.open_page(driver, self.url)
            self.assertEqual(choices(driver), first_visit)
            self.assertEqual(driver.execute_script("return localStorage.length"), 0)

    def test_the_result_and_the_next_step_are_in_view_after_making_the_file(self):
        with web.browser() as driver:
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": 375, "height": 700, "deviceScaleFactor": 1, "mobile": True})
            web.open_page(driver, self.url)
            self.assertEqual(driver.execute_script("return window.innerWidth"), 375)
            web.fill_rows(driver, FAMILY[:3])
            self.assertEqual(driver.execute_script(
                "return getComputedStyle(document.body).wordBreak"), "keep-all")
            driver.execute_script("window.scrollTo(0, 0)")
            web.generate(driver)
            steps = driver.find_element(By.ID, "next-steps")
            self.assertTrue(steps.is_displayed())
            top = driver.execute_script(
                "return document.getElementById('result').getBoundingClientRect().top")
            self.assertGreaterEqual(top, 0)
            self.assertLess(top, driver.execute_script("return window.innerHeight") / 2)
            for calendar in ("구글 캘린더", "애플 캘린더", "삼성 캘린더", "아웃룩"):
                self.assertIn(calendar, steps.text)
            self.assertIn("새 캘린더 만들기", steps.text)
            self.assertLessEqual(
                driver.execute_script("return document.documentElement.scrollWidth"), 375)


if __name__ == "__main__":
    unittest.main()
