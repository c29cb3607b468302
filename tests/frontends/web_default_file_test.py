# SPDX-License-Identifier: MIT
"""The web page's row of the front ends' table (see default_file_test.py):
the file it makes with nothing changed, with and without a family row or
two, is valid and khal takes it. The page runs in headless Chromium on the
site scripts/web builds."""
import pathlib
import re
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "web"))
import calendar_check  # noqa: E402
import web_support as web  # noqa: E402

YEARS = (2024, 2025)


def page_row(line):
    """An events-file line of FAMILY_ROWS as the page's row (see web.family_day)."""
    match = re.fullmatch(r"(\d+)\.(\d+)(/전날)? (.+)", line)
    return match[4], int(match[1]), int(match[2]), False, match[3] is not None, ""


class WebDefaultFileTest(unittest.TestCase):
    def test_default_files_are_valid_and_khal_takes_them(self):
        with web.serve(web.site_folder()) as base:
            for case, rows in (("no rows", []), ("family rows", calendar_check.FAMILY_ROWS)):
                with self.subTest(case=case), web.browser() as driver:
                    web.open_page(driver, base + "index.html")
                    web.set_value(driver, "first", YEARS[0])
                    web.set_value(driver, "last", YEARS[1])
                    if rows:
                        web.open_more(driver)
                        web.fill_rows(driver, [page_row(row) for row in rows])
                    web.generate(driver)
                    links = web.download_links(driver)
                    self.assertEqual(len(links), 1, links)
                    name = next(iter(links))
                    web.wait_for_downloads(driver, [name])
                    calendar_check.check_file(self, str(driver.downloads / name))


if __name__ == "__main__":
    unittest.main()
