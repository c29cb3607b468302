#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The web page served by moonsheet-server, in headless Chromium: "구독 링크
만들기" saves the page's choices and shows the links (read link, QR code,
the Google and webcal links, the edit link and its warning); each feed made
so has the events moonsheet-cli writes for the feed's years; the edit link
loads the calendar into the page, saves a change (and refuses a stale one)
and deletes it; and a static host gets the page as before, with no button.

Environment: MOONSHEET_SERVER, MOONSHEET_CLI (the programs),
MOONSHEET_WEB_SITE (the built site, scripts/web --build)."""

import json
import pathlib
import sys
import time
import unittest
import urllib.parse

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "support"))
sys.path.insert(0, str(HERE.parent / "web"))
import server_support  # noqa: E402
import web_support as web  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

# Calendars made on the page: what is typed (as web_support.fill_form takes
# it) and the same choices as the API's body.
CALENDARS = [
    ("official family days, holidays, terms, leap marks",
     dict(family=(("아버지 생신", 3, 15, False), ("윤달 생일", 6, 1, True),
                  ("삼촌; 생일, 축하", 1, 30, False)), holidays=True, terms=True, mark_leap=True),
     {"calendar": "official", "rows": ["3.15 아버지 생신", "윤6.1 윤달 생일", "1.30 삼촌; 생일, 축하"],
      "holidays": True, "terms": True, "markLeap": True}),
    ("model eve and reminders, chosen day markers",
     dict(calendar="model", family=(("할아버지 제사", 11, 30, False, True, "7,1"),
                                    ("추석 성묘", 8, 15, False, False, "없음")),
          remind="3", days="1,15,last"),
     {"calendar": "model", "rows": ["11.30/전날/알림:7,1 할아버지 제사", "8.15/알림:없음 추석 성묘"],
      "holidays": False, "terms": False, "markLeap": False, "remind": "3", "days": "1,15,last"}),
    ("official day markers only",
     dict(),
     {"calendar": "official", "rows": [], "holidays": False, "terms": False, "markLeap": False}),
]

SUBSCRIBE_TEXT = "구독 링크 만들기"
SAVE_TEXT = "구독 달력 저장"


def value(driver, element_id):
    return driver.find_element(By.ID, element_id).get_attribute("value")


def subscribe(driver):
    """Presses the subscribe (or save) button and waits for its answer."""
    button = driver.find_element(By.ID, "subscribe")
    status = driver.find_element(By.ID, "subscription-status")
    web.press(driver, button, Keys.ENTER)
    web.wait_for(lambda: button.is_enabled() and status.text not in ("", "달력을 저장하는 중…"),
                 "the server's answer")
    return status.text


class PageSubscriptionTest(unittest.TestCase):
    def test_feeds_made_on_the_page_equal_the_command_lines(self):
        with server_support.running_server(site=web.site_folder()) as server, \
                web.browser() as driver:
            for name, typed, choices in CALENDARS:
                with self.subTest(name):
                    web.open_page(driver, server.base + "/")
                    button = web.wait_for(lambda: driver.find_elements(By.ID, "subscribe"),
                                          "the subscribe button")[0]
                    self.assertEqual(button.text, SUBSCRIBE_TEXT)
                    web.fill_form(driver, first=2025, last=2026, **typed)
                    subscribe(driver)
                    read = value(driver, "subscription-read")
                    prefix = server.base + "/c/"
                    self.assertTrue(read.startswith(prefix) and read.endswith(".ics"), read)
                    read_id = read[len(prefix):-len(".ics")]
                    edit = value(driver, "subscription-edit")
                    self.assertTrue(edit.startswith(f"{server.base}/#edit={read_id}."), edit)
                    # The links a user follows: nothing is asked of another site.
                    webcal = f"webcal://127.0.0.1:{server.port}/c/{read_id}.ics"
                    self.assertEqual(driver.find_element(By.ID, "subscription-webcal")
                                     .get_attribute("href"), webcal)
                    self.assertEqual(
                        driver.find_element(By.ID, "subscription-google").get_attribute("href"),
                        "https://calendar.google.com/calendar/r?cid="
                        + urllib.parse.quote(webcal, safe=""))
                    warning = driver.find_element(By.ID, "subscription-edit-warning").text
                    self.assertIn("누구나 이 달력을 고치거나 지울 수 있습니다", warning)
                    # The QR code is the server's picture, allowed by the page's policy.
                    qr = driver.find_element(By.ID, "subscription-qr")
                    self.assertEqual(qr.get_attribute("src"), f"{server.base}/c/{read_id}.svg")
                    web.wait_for(lambda: driver.execute_script(
                        "return arguments[0].complete && arguments[0].naturalWidth > 0", qr),
                        "the QR code")
                    # The stored choices are those typed, and the feed the command line's events.
                    secret = edit.rsplit(".", 1)[1]
                    status, _, body = server.request("GET", f"/api/calendars/{read_id}",
                                                     headers={"Authorization": f"Bearer {secret}"})
                    self.assertEqual(status, 200)
                    stored = json.loads(body)
                    for key, wanted in choices.items():
                        self.assertEqual(stored.get(key), wanted, key)
                    feed, (first, last) = server.feed(read_id)
                    self.assertEqual(server_support.events(feed),
                                     server_support.cli_events(choices, first, last))
            self.assertEqual([entry for entry in driver.get_log("browser")
                              if entry["level"] == "SEVERE"],
                             [])

    def test_edit_link_loads_saves_refuses_a_stale_change_and_deletes(self):
        name, _, choices = CALENDARS[1]
        with server_support.running_server(site=web.site_folder()) as server, \
                web.browser() as driver:
            created = server.create(choices)
            read_id, secret = created["readId"], created["editSecret"]
            web.open_page(driver, f"{server.base}/#edit={read_id}.{secret}")
            status = web.wait_for(lambda: driver.find_elements(By.ID, "subscription-status"),
                                  "the subscription status")[0]
            web.wait_for(lambda: "불러왔습니다" in status.text, "the calendar loaded")
            # The page shows the stored choices.
            self.assertTrue(driver.find_element(By.ID, "calendar-model").is_selected())
            self.assertEqual([row.find_element(By.CSS_SELECTOR, "[data-field=name]")
                              .get_attribute("value") for row in web.rows(driver)],
                             ["할아버지 제사", "추석 성묘"])
            self.assertTrue(web.rows(driver)[0].find_element(
                By.CSS_SELECTOR, "[data-field=eve]").is_selected())
            self.assertEqual(value(driver, "remind"), "3")
            self.assertEqual(value(driver, "days"), "1,15,last")
            self.assertEqual(driver.find_element(By.ID, "subscribe").text, SAVE_TEXT)
            self.assertEqual(value(driver, "subscription-read"), f"{server.base}/c/{read_id}.ics")

            # A change saved from the page is the feed.
            web.set_checked(driver, "holidays", True)
            self.assertIn("고쳤습니다", subscribe(driver))
            changed = dict(choices, holidays=True)
            feed, (first, last) = server.feed(read_id)
            self.assertEqual(server_support.events(feed),
                             server_support.cli_events(changed, first, last))

            # Someone else changes it first: the page's next save is refused and changes nothing.
            _, _, body = server.request("GET", f"/api/calendars/{read_id}",
                                        headers={"Authorization": f"Bearer {secret}"})
            replaced, _, answer = server.replace(created, dict(changed, terms=True),
                                                 json.loads(body)["version"])
            self.assertEqual(replaced, 200, answer)
            web.set_checked(driver, "holidays", False)
            self.assertIn("다른 곳에서", subscribe(driver))
            feed, (first, last) = server.feed(read_id)
            self.assertEqual(server_support.events(feed),
                             server_support.cli_events(dict(changed, terms=True), first, last))

            # Deleted from the page: the feed is gone.
            web.press(driver, driver.find_element(By.ID, "subscription-delete"), Keys.ENTER)
            web.wait_for(lambda: _alert(driver), "the confirmation").accept()
            web.wait_for(lambda: "지웠습니다" in status.text, "the deletion")
            self.assertEqual(server.request("GET", f"/c/{read_id}.ics")[0], 410)
            self.assertEqual(driver.find_element(By.ID, "subscribe").text, SUBSCRIBE_TEXT)

    def test_calendar_over_the_feed_budget_is_refused_before_it_is_sent(self):
        # Every day marker and five reminders for each of 500 imported rows:
        # more than the server's feed budget. The page says so at the
        # reminders' field, with the server's words, and sends nothing; with
        # no reminders the same rows fit and are saved.
        rows = "".join(f"{row % 12 + 1}.{row % 29 + 1} 가족 {row}\n" for row in range(500))
        all_days = ",".join(str(day) for day in range(1, 31)) + ",last"
        with server_support.running_server(site=web.site_folder()) as server, \
                web.browser() as driver:
            events = pathlib.Path(server.state) / "가족.txt"
            events.write_text(rows, encoding="utf-8")
            web.open_page(driver, server.base + "/")
            web.wait_for(lambda: driver.find_elements(By.ID, "subscribe"), "the subscribe button")
            web.fill_form(driver, first=2025, last=2026, family=None, holidays=True, terms=True,
                          remind="30,7,3,1,0", days=all_days)
            driver.find_element(By.ID, "import").send_keys(str(events))
            web.wait_for(lambda: len(web.rows(driver)) == 500, "the imported rows")
            button = driver.find_element(By.ID, "subscribe")
            web.press(driver, button, Keys.ENTER)
            error = driver.find_element(By.ID, "remind-error")
            web.wait_for(lambda: error.text != "", "the refusal")
            self.assertIn("행사 500개", error.text)
            self.assertIn("MiB", error.text)
            self.assertNotIn('"method":"POST"', server.log(), "the page sent nothing")
            status, _, body = server.request("POST", "/api/calendars", {
                "rows": [line for line in rows.splitlines()], "holidays": True, "terms": True,
                "remind": "30,7,3,1,0", "days": all_days}, {"Accept-Language": "ko"})
            self.assertEqual((status, json.loads(body)["error"]), (400, error.text),
                             "the server refuses it in the same words")
            web.set_value(driver, "remind", "")
            subscribe(driver)
            self.assertTrue(value(driver, "subscription-read").startswith(server.base + "/c/"))

    def test_wrong_edit_link_changes_nothing(self):
        with server_support.running_server(site=web.site_folder()) as server, \
                web.browser() as driver:
            created = server.create(CALENDARS[0][2])
            wrong = "A" * 24
            web.open_page(driver, f"{server.base}/#edit={created['readId']}.{wrong}")
            status = web.wait_for(lambda: driver.find_elements(By.ID, "subscription-status"),
                                  "the subscription status")[0]
            web.wait_for(lambda: "편집 링크가 맞지 않습니다" in status.text, "the refusal")
            self.assertEqual(driver.find_element(By.ID, "subscribe").text, SUBSCRIBE_TEXT)
            self.assertTrue(driver.find_element(By.ID, "subscription").get_attribute("hidden"))

    def test_static_host_shows_the_page_as_before(self):
        with web.serve(web.site_folder()) as base, web.browser() as driver:
            web.open_page(driver, base + "index.html")
            # The static host's policy (connect-src data:) refuses the page's
            # question to a server at once, as a host without it answers 404:
            # once the page's core has answered (today's lunar date shows),
            # no subscription is offered.
            web.wait_for(lambda: driver.execute_script(
                "return document.readyState === 'complete'"), "the page")
            web.wait_for(lambda: driver.execute_script(
                "return /음력/.test(document.getElementById('today-lunar').textContent)"),
                "today's lunar date", seconds=30)
            time.sleep(1)
            self.assertEqual(driver.find_elements(By.ID, "subscribe"), [])
            self.assertEqual(driver.find_elements(By.ID, "subscription"), [])
            self.assertTrue(driver.find_element(By.ID, "generate").is_displayed())


def _alert(driver):
    try:
        return driver.switch_to.alert
    except Exception:  # noqa: BLE001 - no alert yet
        return None


if __name__ == "__main__":
    unittest.main()
