# SPDX-License-Identifier: MIT
"""The web page in headless Chromium: a static server on 127.0.0.1 for the
built site, the browser driven through chromedriver, and the form filled in
as a user fills it. Used by the browser tests and by the scripts that
measure the page and take its screenshots."""

import contextlib
import os
import pathlib
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts" / "lib"))
import site_server  # noqa: E402

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# How long a generate run, an import or a download may take in the tests.
WAIT_SECONDS = 90
# What the status line says while a run is going.
RUNNING_TEXT = "파일을 만드는 중…"


@contextlib.contextmanager
def serve(site):
    """Serves the folder on 127.0.0.1 (a free port) until the block ends, with
    the headers scripts/web sends."""
    server = site_server.make_server(site)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()
        server.server_close()
        thread.join()


# The user agents of the phones the page tells apart, as their browsers send them.
ANDROID_AGENT = ("Mozilla/5.0 (Linux; Android 14; SM-S918N) AppleWebKit/537.36 "
                 "(KHTML, like Gecko) Chrome/120.0.0.0 Mobile Safari/537.36")
IPHONE_AGENT = ("Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X) AppleWebKit/605.1.15 "
                "(KHTML, like Gecko) Version/17.2 Mobile/15E148 Safari/604.1")


@contextlib.contextmanager
def browser(width=1200, height=900, arguments=(), phone=None):
    """Headless Chromium whose downloads land in a fresh folder (driver.downloads);
    arguments: more of Chromium's own; phone: a phone's user agent, emulated
    with its touch screen at width x height (one pixel a CSS pixel, so that a
    screenshot is the page as laid out)."""
    options = webdriver.ChromeOptions()
    if phone is not None:
        options.add_experimental_option("mobileEmulation", {
            "deviceMetrics": {"width": width, "height": height, "pixelRatio": 1.0, "touch": True},
            "userAgent": phone})
    options.binary_location = CHROMIUM
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--disable-dev-shm-usage", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--disable-default-apps",
                     f"--window-size={width},{height}", *arguments):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    options.add_experimental_option("prefs", {
        "profile.default_content_setting_values.automatic_downloads": 1})
    with tempfile.TemporaryDirectory() as downloads:
        driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        try:
            driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": downloads})
            driver.downloads = pathlib.Path(downloads)
            yield driver
        finally:
            driver.quit()


def wait_for(condition, what, seconds=WAIT_SECONDS):
    """Polls until condition() is true; fails naming what was awaited."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.05)


def downloaded(driver):
    """The names of the files downloaded so far (complete or not)."""
    return sorted(path.name for path in driver.downloads.iterdir())


def wait_for_downloads(driver, names):
    """The bytes of each named file once every download is complete."""
    def complete():
        present = set(downloaded(driver))
        return set(names) <= present and not any(n.endswith(".crdownload") for n in present)

    wait_for(complete, f"the downloads {names}")
    return {name: (driver.downloads / name).read_bytes() for name in names}


def set_value(driver, element_id, text):
    element = driver.find_element(By.ID, element_id)
    element.clear()
    element.send_keys(str(text))


def press(driver, element, key):
    """Focuses the element and presses the key, as a keyboard user does. The
    list of days to come at the top grows as rows are filled in, so a mouse
    click could land where the element was a moment before."""
    driver.execute_script("arguments[0].focus()", element)
    ActionChains(driver).send_keys(key).perform()


def set_checked(driver, element_id, checked):
    element = driver.find_element(By.ID, element_id)
    if element.is_selected() != checked:
        press(driver, element, Keys.SPACE)


def rows(driver):
    return driver.find_elements(By.CSS_SELECTOR, "#rows > li")


# The fields of a family row after its name, month, day and leap, as the
# page's table has them, with their values when a row leaves them out: the
# eve, the row's reminders text, the lunar years of birth and death, and the
# time of the row's reminders.
ROW_EXTRAS = (False, "", "", "", "")


def family_day(row):
    """(name, month, day, leap, eve, reminders, born, died, reminder time) of
    a row given as (name, month, day, leap) and as many of ROW_EXTRAS as it
    sets."""
    name, month, day, leap, *rest = row
    return (name, month, day, leap, *rest, *ROW_EXTRAS[len(rest):])


def fill_rows(driver, wanted):
    """Replaces the family-day rows by the rows wanted (see family_day)."""
    for button in driver.find_elements(By.CSS_SELECTOR, "#rows [data-action=remove]"):
        press(driver, button, Keys.ENTER)
    for count, wanted_row in enumerate(wanted, start=1):
        name, month, day, leap, eve, reminders, born, died, time = family_day(wanted_row)
        press(driver, driver.find_element(By.ID, "add-row"), Keys.ENTER)
        wait_for(lambda: len(rows(driver)) == count, "a new row")
        row = rows(driver)[-1]
        row.find_element(By.CSS_SELECTOR, "[data-field=name]").send_keys(name)
        row.find_element(By.CSS_SELECTOR, "[data-field=month]").send_keys(str(month))
        row.find_element(By.CSS_SELECTOR, "[data-field=day]").send_keys(str(day))
        for field, checked in (("leap", leap), ("eve", eve)):
            if checked:
                press(driver, row.find_element(By.CSS_SELECTOR, f"[data-field={field}]"),
                      Keys.SPACE)
        if reminders:
            row.find_element(By.CSS_SELECTOR, "[data-field=reminders]").send_keys(reminders)
        more = {"born": born, "died": died, "reminderTime": time}
        if any(more.values()):
            # Under the row's 더 보기, opened from the keyboard.
            press(driver, row.find_element(By.CSS_SELECTOR, "[data-more] > summary"), Keys.ENTER)
            for field, text in more.items():
                if text:
                    row.find_element(By.CSS_SELECTOR, f"[data-field={field}]").send_keys(text)


def open_more(driver):
    """Opens 더 보기, where the rarely used fields are, as a keyboard user does."""
    if driver.find_element(By.ID, "more").get_attribute("open") is None:
        press(driver, driver.find_element(By.ID, "more-summary"), Keys.ENTER)
        wait_for(lambda: driver.find_element(By.ID, "more").get_attribute("open") is not None,
                 "더 보기 open")


def choose(driver, element_id):
    radio = driver.find_element(By.ID, element_id)
    if not radio.is_selected():
        press(driver, radio, Keys.SPACE)


def fill_form(driver, first, last, calendar="official", family=(), holidays=False,
              terms=False, mark_leap=False, remind="", remind_at="", days="", years_per_file=0):
    """Fills the form as the command line's options say. family: the rows
    (see family_day), or None to leave the list as it is; remind_at: the text
    of --remind-at, "" for its default; days: the text of --days, typed into
    the free list, or "" for the command line's default, the choice 5일마다."""
    set_value(driver, "first", first)
    set_value(driver, "last", last)
    open_more(driver)
    choose(driver, f"calendar-{calendar}")
    if family is not None:
        fill_rows(driver, family)
    set_checked(driver, "holidays", holidays)
    set_checked(driver, "terms", terms)
    set_checked(driver, "mark-leap", mark_leap)
    set_value(driver, "remind", remind)
    set_value(driver, "remind-at", remind_at)
    choose(driver, "marks-every-5")
    set_value(driver, "days", days)
    set_value(driver, "years-per-file", years_per_file)


def generate(driver):
    """Presses 만들기 and waits until the run has ended."""
    button = driver.find_element(By.ID, "generate")
    status = driver.find_element(By.ID, "status")
    press(driver, button, Keys.ENTER)
    wait_for(lambda: button.is_enabled() and status.text != RUNNING_TEXT, "the generate run")


def download_links(driver):
    """The download links the page offers: {file name: link}."""
    return {link.get_attribute("download"): link
            for link in driver.find_elements(By.CSS_SELECTOR, "#downloads a")}


def open_page(driver, url):
    """Opens the page and waits until its form holds its choices: a first
    visit's come from the core, and typing before they arrive would be
    typed over."""
    driver.get(url)
    wait_for(lambda: driver.execute_script("return document.readyState") == "complete",
             "the page")
    wait_for(lambda: driver.execute_script(
        "const form = document.getElementById('form');"
        "return form === null || form.dataset.choices === 'ready'"), "the form's choices")


def site_folder():
    """The built site (scripts/web --build), from the test's environment."""
    return pathlib.Path(os.environ["MOONSHEET_WEB_SITE"])


def in_view(driver, element):
    """True when the element is whole in the viewport and on top at its
    centre (what elementFromPoint finds there is it or inside it): a user sees
    it and a tap reaches it."""
    return driver.execute_script(
        "const e = arguments[0], r = e.getBoundingClientRect();"
        "if (r.width === 0 || r.height === 0 || r.top < 0 || r.left < 0"
        "    || r.bottom > window.innerHeight || r.right > window.innerWidth) return false;"
        "const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);"
        "return hit !== null && (hit === e || e.contains(hit));", element)
