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
    ("official years per file",
     dict(first=2024, last=2028, holidays=True, years_per_file=2),
     ["--calendar=official", "--holidays", "--years-per-file", "2", "2024", "2028"]),
    ("model plain years per file",
     dict(first=2030, last=2032, calendar="model", years_per_file=2),
     ["--calendar=model", "--years-per-file", "2", "2030", "2032"]),
]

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
    ("year beyond 32 bits", dict(first=2025, last=99999999999), "#last-error",
     "정수를 입력하십시오."),
]


def events_text(family):
    return "".join(f"{'윤' if leap else ''}{month}.{day} {name}\n"
                   for name, month, day, leap in family)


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
                today = driver.find_element(By.ID, "today-lunar")
                web.wait_for(lambda: re.match(r"\d{4}-\d\d-\d\d: 음력 \d+년", today.text),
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
        text = events_text(FAMILY)
        with tempfile.TemporaryDirectory() as folder, web.browser() as driver:
            events = pathlib.Path(folder) / "가족.txt"
            events.write_bytes(text.encode("utf-8"))
            web.open_page(driver, self.url)
            driver.find_element(By.ID, "import").send_keys(str(events))
            web.wait_for(lambda: len(web.rows(driver)) == len(FAMILY), "the imported rows")
            web.press(driver, driver.find_element(By.ID, "export"), web.Keys.ENTER)
            exported = web.wait_for_downloads(driver, ["family.txt"])["family.txt"]
            self.assertEqual(exported, text.encode("utf-8"))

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

    def test_today_shows_the_lunar_date_and_the_family_days_to_come(self):
        cli = os.environ["MOONSHEET_CLI"]

        def convert(*arguments):
            line = subprocess.run([cli, "convert", "--calendar=official", *arguments], check=True,
                                  capture_output=True, text=True).stdout.strip()
            return line.split("\t")

        with web.browser() as driver:
            web.open_page(driver, self.url)
            web.fill_rows(driver, (("아버지 생신", 3, 15, False), ("설", 1, 1, False)))
            today = driver.execute_script(
                "const d = new Date(); return [d.getFullYear(), d.getMonth() + 1, d.getDate()]"
                ".map((n, i) => String(n).padStart(i ? 2 : 4, '0')).join('-')")
            solar, lunar = convert(today)
            lunar_year = int(lunar.split()[1].rstrip("년"))
            # The first of each day on or after today, from the command line.
            expected = []
            for name, month, day in (("아버지 생신", 3, 15), ("설", 1, 1)):
                dates = [convert("--lunar", f"{year:04d}-{month:02d}-{day:02d}")[1]
                         for year in (lunar_year, lunar_year + 1)]
                expected.append((min(d for d in dates if d >= today), name))
            expected.sort()
            shown = driver.find_element(By.ID, "today-lunar")
            web.wait_for(lambda: "음력" in shown.text, "today's lunar date")
            self.assertEqual(shown.text, f"{solar}: {lunar}")
            web.wait_for(lambda: len(driver.find_elements(By.CSS_SELECTOR, "#today-next li")) == 2,
                         "the family days to come")
            items = [item.text for item in driver.find_elements(By.CSS_SELECTOR, "#today-next li")]
            self.assertEqual([item.split(" (")[0] for item in items],
                             [f"{name}: {date}" for date, name in expected])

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
                            "clear", "holidays", "terms", "mark-leap", "years-per-file", "remove",
                            "generate"):
                self.assertIn(control, reached)
            self.assertIn(next(e for e in reached if e and e.endswith("-name")), reached)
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
