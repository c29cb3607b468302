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
]

# The messages of the reminder and day-marker fields.
REMINDERS_TEXT = ("알림은 며칠 전인지를 0~90 사이의 정수로, 쉼표로 나누어 5개까지 쓰거나(예: 7,1) "
                  "‘없음’으로 씁니다.")
DAYS_TEXT = ("날짜 표시는 음력 날 1~30과 last(그달 마지막 날)를 쉼표로 나누어 쓰거나(예: 1,15,last) "
             "‘none’으로 씁니다.")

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
    ("empty name", dict(first=2025, last=2026, family=(("아버지", 3, 15, False), ("", 4, 1, False))),
     "#rows > li:nth-child(2) [data-error]", "이름을 입력하십시오."),
    ("day 31", dict(first=2025, last=2026, family=(("아버지", 3, 31, False),)), "#rows > li:nth-child(1) [data-error]",
     "음력 일은 1~30 사이여야 합니다."),
    ("year not a number", dict(first="", last=2026), "#first-error", "정수를 입력하십시오."),
    ("whole family's reminder past 90 days", dict(first=2025, last=2026, remind="7,91"),
     "#remind-error", REMINDERS_TEXT),
    ("whole family's six reminders", dict(first=2025, last=2026, remind="0,1,2,3,4,5"),
     "#remind-error", REMINDERS_TEXT),
    ("whole family's reminders not a list", dict(first=2025, last=2026, remind="7;1"),
     "#remind-error", REMINDERS_TEXT),
    ("a row's reminders in words",
     dict(first=2025, last=2026, family=(("아버지", 3, 15, False), ("어머니", 4, 1, False, False, "일주일"))),
     "#rows > li:nth-child(2) [data-error]", REMINDERS_TEXT),
    ("a row's reminders with an option after them",
     dict(first=2025, last=2026, family=(("아버지", 3, 15, False, False, "1/전날"),)),
     "#rows > li:nth-child(1) [data-error]", REMINDERS_TEXT),
    ("day marker 31", dict(first=2025, last=2026, days="1,31"), "#days-error", DAYS_TEXT),
    ("day markers in words", dict(first=2025, last=2026, days="말일"), "#days-error", DAYS_TEXT),
    ("day markers none with others", dict(first=2025, last=2026, days="none,1"), "#days-error",
     DAYS_TEXT),
    ("year beyond 32 bits", dict(first=2025, last=99999999999), "#last-error",
     "정수를 입력하십시오."),
]


def events_text(family):
    """The command line's events file of the rows, in the page's order of options."""
    lines = []
    for row in family:
        name, month, day, leap, eve, reminders = web.family_day(row)
        options = ("/전날" if eve else "") + (f"/알림:{reminders}" if reminders else "")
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
            with self.subTest(name), web.browser() as driver:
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
                web.wait_for(lambda: re.match(r"\d{4}-\d\d-\d\d\t음력 \d+년",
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
        text = events_text(FAMILY + FAMILY_OPTIONS)
        with tempfile.TemporaryDirectory() as folder, web.browser() as driver:
            events = pathlib.Path(folder) / "가족.txt"
            events.write_bytes(text.encode("utf-8"))
            web.open_page(driver, self.url)
            driver.find_element(By.ID, "import").send_keys(str(events))
            web.wait_for(lambda: len(web.rows(driver)) == len(FAMILY + FAMILY_OPTIONS),
                         "the imported rows")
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
            self.assertEqual(place.text, REMINDERS_TEXT)
            field = web.rows(driver)[1].find_element(By.CSS_SELECTOR, "[data-field=reminders]")
            self.assertEqual(field.get_attribute("aria-invalid"), "true")
            self.assertEqual(web.downloaded(driver), [])

    def test_bad_events_file_is_refused_and_the_list_kept(self):
        with tempfile.TemporaryDirectory() as folder, web.browser() as driver:
            events = pathlib.Path(folder) / "bad.txt"
            events.write_bytes("3.15 아버지\n3.31 어머니\n".encode("utf-8"))
            web.open_page(driver, self.url)
            web.fill_rows(driver, FAMILY[:1])
            driver.find_element(By.ID, "import").send_keys(str(events))
            error = driver.find_element(By.ID, "rows-error")
            web.wait_for(lambda: error.text, "the import's message")
            self.assertIn("음력 일은 1~30 사이여야 합니다.", error.text)
            self.assertIn(":2:", error.text)
            self.assertEqual(len(web.rows(driver)), 1)

    def test_list_survives_a_reload_and_clearing_empties_it(self):
        with web.browser() as driver:
            web.open_page(driver, self.url)
            web.fill_rows(driver, FAMILY[:2])
            driver.refresh()
            web.open_page(driver, self.url)
            names = [row.find_element(By.CSS_SELECTOR, "[data-field=name]").get_attribute("value")
                     for row in web.rows(driver)]
            self.assertEqual(names, [FAMILY[0][0], FAMILY[1][0]])
            month = web.rows(driver)[1].find_element(By.CSS_SELECTOR, "[data-field=month]")
            self.assertEqual(month.get_attribute("value"), "11")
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
        family = FAMILY_OPTIONS + (("설 준비", 12, 29, False), ("고모 생신", 2, 1, False))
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

    def test_today_on_the_browsers_clock_is_what_the_command_line_prints(self):
        family = (("아버지 생신", 3, 15, False), ("설", 1, 1, False, True, "3"))
        with web.browser() as driver:
            web.open_page(driver, self.url)
            web.fill_rows(driver, family)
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
                press(Keys.TAB)
            for control in ("first", "last", "calendar-official", "add-row", "import", "export",
                            "clear", "holidays", "terms", "mark-leap", "remind", "days",
                            "years-per-file", "remove", "generate"):
                self.assertIn(control, reached)
            for field in ("name", "month", "day", "leap", "eve", "reminders"):
                self.assertIn(f"row-0-{field}", reached)
            press(Keys.ENTER)
            year = driver.find_element(By.ID, "first").get_attribute("value")
            last = driver.find_element(By.ID, "last").get_attribute("value")
            name = f"음력calendar{year}년01월~{last}년12월_가족.ics"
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


if __name__ == "__main__":
    unittest.main()
