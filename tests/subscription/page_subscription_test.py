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
import re
import subprocess
import sys
import tempfile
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


def subscribe(driver, another=False):
    """Presses the subscribe (or save) button and waits for its answer;
    another: the browser keeps a calendar already, and the user says yes to
    making one more."""
    button = driver.find_element(By.ID, "subscribe")
    status = driver.find_element(By.ID, "subscription-status")
    web.press(driver, button, Keys.ENTER)
    if another:
        web.wait_for(lambda: _alert(driver), "the question before another calendar").accept()

    def answered():
        # The status line, or a refusal by its field.
        return button.is_enabled() and (status.text not in ("", "달력을 저장하는 중…") or driver.execute_script(
            "return Array.from(document.querySelectorAll('#form .error'))"
            ".some((error) => error.textContent !== '')"))

    web.wait_for(answered, "the server's answer")
    return status.text


# The phone a family holds: its size, and the devices the page opens at.
PHONE = (375, 812)
DEVICES = (("android", web.ANDROID_AGENT), ("iphone", web.IPHONE_AGENT), ("computer", None))
# What each device's steps lead to: the button or the link line to use there.
DEVICE_ACTIONS = {"android": "subscription-read-copy", "iphone": "subscription-webcal",
                  "computer": "subscription-google"}
# Words a family does not use, which the result must not lean on.
JARGON = ("동기화", "webcal", "iCal", "피드")
ONE_ROW = dict(family=(("아버지 생신", 3, 15, False),), holidays=True)


def decoded_qr(element):
    """The text of the QR code as the element shows on the screen, read by
    zbarimg from a screenshot of it."""
    with tempfile.TemporaryDirectory() as folder:
        picture = pathlib.Path(folder) / "qr.png"
        picture.write_bytes(element.screenshot_as_png)
        result = subprocess.run(["zbarimg", "--quiet", "--raw", str(picture)],
                                capture_output=True, text=True, check=False)
    if result.returncode != 0:
        raise AssertionError(f"zbarimg read no code ({result.returncode}): {result.stderr}")
    return result.stdout.strip()


# A line of /metrics that counts the requests of a route answered with a status.
REQUESTS_COUNTED = re.compile(
    r'^moonsheet_requests_total\{route="([^"]*)",status="([0-9]+)"\} ([0-9]+)$', re.M)


def requests_answered(server, route, status=None):
    """How many requests of the route the server answered (with the status,
    or any), from /metrics, which counts each before its answer leaves: the
    log writes request lines a moment later."""
    _, _, text = server.request("GET", "/metrics")
    return sum(int(count) for named, answer, count in REQUESTS_COUNTED.findall(text.decode())
               if named == route and (status is None or int(answer) == status))


def posts(server):
    """How many calendars the server made: its POSTs answered 201."""
    return requests_answered(server, "calendars", 201)


def visible_text(driver, element_id):
    return driver.execute_script("return document.getElementById(arguments[0]).innerText",
                                 element_id)


class PageSubscriptionTest(unittest.TestCase):
    def test_the_result_leads_at_the_steps_of_the_device_in_hand(self):
        with server_support.running_server(site=web.site_folder()) as server:
            for device, agent in DEVICES:
                width, height = PHONE if agent else (1280, 900)
                with self.subTest(device), web.browser(width, height, phone=agent) as driver:
                    web.open_page(driver, server.base + "/")
                    web.wait_for(lambda: driver.find_elements(By.ID, "subscribe"),
                                 "the subscribe button")
                    self.assertEqual(driver.execute_script("return window.innerWidth"), width)
                    web.fill_form(driver, first=2025, last=2026, **ONE_ROW)
                    subscribe(driver)
                    read = value(driver, "subscription-read")
                    read_id = read.rsplit("/", 1)[1].removesuffix(".ics")
                    # Served over http here: the link to paste is the page's own scheme.
                    self.assertEqual(read, f"{server.base}/c/{read_id}.ics")
                    webcal = f"webcal://127.0.0.1:{server.port}/c/{read_id}.ics"
                    self.assertEqual(driver.find_element(By.ID, "subscription-webcal")
                                     .get_attribute("href"), webcal)
                    # What the user sees without scrolling: the result's title,
                    # the steps for the device in hand and what they lead to.
                    web.wait_for(lambda: web.in_view(
                        driver, driver.find_element(By.ID, "subscription-title")),
                        "the result in view")
                    for element_id in (f"subscription-steps-{device}", DEVICE_ACTIONS[device]):
                        self.assertTrue(web.in_view(driver, driver.find_element(By.ID, element_id)),
                                        element_id)
                    self.assertEqual(driver.find_element(By.ID, f"subscription-device-{device}")
                                     .get_attribute("aria-pressed"), "true")
                    # Google's phone app adds no calendar by its link: on Android
                    # the button opens the web page's place for one.
                    self.assertEqual(
                        driver.find_element(By.ID, "subscription-google").get_attribute("href"),
                        "https://calendar.google.com/calendar/r/settings/addbyurl"
                        if device == "android" else "https://calendar.google.com/calendar/r?cid="
                        + urllib.parse.quote(webcal, safe=""))
                    # The other devices one tap away.
                    for other, _ in DEVICES:
                        steps = driver.find_element(By.ID, f"subscription-steps-{other}")
                        self.assertEqual(steps.is_displayed(), other == device, other)
                        if other != device:
                            driver.find_element(By.ID, f"subscription-device-{other}").click()
                            self.assertTrue(steps.is_displayed(), other)
                            driver.find_element(By.ID, f"subscription-device-{device}").click()
                    # The QR code as the screen shows it subscribes.
                    qr = driver.find_element(By.ID, "subscription-qr")
                    web.wait_for(lambda: driver.execute_script(
                        "return arguments[0].complete && arguments[0].naturalWidth > 0", qr),
                        "the QR code")
                    driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", qr)
                    self.assertTrue(web.in_view(driver, qr))
                    self.assertEqual(decoded_qr(qr), webcal)
                    # The steps of every device, in a family's words.
                    text = visible_text(driver, "subscription") + "".join(
                        driver.execute_script(
                            "return document.getElementById(arguments[0]).textContent",
                            f"subscription-steps-{other}") for other, _ in DEVICES)
                    for word in JARGON:
                        self.assertNotIn(word.lower(), text.lower())
                    self.assertIn("하루보다 훨씬 늦을 때가 많습니다", text)
                    self.assertIn("URL로 추가", text)

    def test_the_browser_keeps_its_calendars_and_makes_no_second_by_accident(self):
        with server_support.running_server(site=web.site_folder()) as server, \
                web.browser(*PHONE, phone=web.ANDROID_AGENT) as driver:
            web.open_page(driver, server.base + "/")
            web.wait_for(lambda: driver.find_elements(By.ID, "subscribe"), "the subscribe button")
            self.assertIn("이 브라우저에만", driver.find_element(By.ID, "storage-note").text)
            web.fill_form(driver, first=2025, last=2026, **ONE_ROW)
            # A name is held to a row's name's limits, refused by its field.
            web.set_value(driver, "calendar-name", "가" * 101)
            subscribe(driver)
            error = driver.find_element(By.ID, "calendar-name-error")
            self.assertIn("100", error.text)
            self.assertEqual(driver.find_element(By.ID, "calendar-name").get_attribute(
                "aria-invalid"), "true")
            self.assertEqual(posts(server), 0)
            web.set_value(driver, "calendar-name", "우리 집 제사와 생신")
            subscribe(driver)
            self.assertEqual(error.text, "")
            read_id = value(driver, "subscription-read").rsplit("/", 1)[1].removesuffix(".ics")
            secret = value(driver, "subscription-edit").rsplit(".", 1)[1]
            _, _, body = server.request("GET", f"/api/calendars/{read_id}",
                                        headers={"Authorization": f"Bearer {secret}"})
            self.assertEqual(json.loads(body)["name"], "우리 집 제사와 생신")
            self.assertEqual(posts(server), 1)

            # Back on the plain address: the calendar is listed by its name.
            web.open_page(driver, server.base + "/")
            listed = web.wait_for(lambda: driver.find_elements(By.CSS_SELECTOR, "#my-calendars li"),
                                  "the calendars kept")
            self.assertEqual([item.find_element(By.CLASS_NAME, "my-calendar-name").text
                              for item in listed], ["우리 집 제사와 생신"])
            open_link = driver.find_element(By.ID, "my-calendar-0")
            for element in (driver.find_element(By.ID, "my-calendars-title"), open_link):
                self.assertTrue(web.in_view(driver, element))
            # What the browser keeps is said: the edit link too.
            self.assertIn("편집 링크도 이 브라우저에", driver.find_element(By.ID, "storage-note").text)
            # 구독 링크 만들기 asks first, and a no makes nothing.
            web.press(driver, driver.find_element(By.ID, "subscribe"), Keys.ENTER)
            confirm = web.wait_for(lambda: _alert(driver), "the question")
            self.assertIn("우리 집 제사와 생신", confirm.text)
            confirm.dismiss()
            self.assertEqual(posts(server), 1)
            self.assertFalse(driver.find_element(By.ID, "subscription").is_displayed())

            # Opened for editing: the banner names it, with its three buttons.
            driver.execute_script("window.scrollTo(0, 0)")
            open_link.click()
            name = driver.find_element(By.ID, "editing-name")
            web.wait_for(lambda: name.text == "우리 집 제사와 생신", "the banner")
            for element_id in ("editing-name", "banner-save", "banner-delete", "banner-forget"):
                self.assertTrue(web.in_view(driver, driver.find_element(By.ID, element_id)),
                                element_id)
            self.assertEqual(value(driver, "calendar-name"), "우리 집 제사와 생신")
            note = driver.find_element(By.ID, "storage-note").text
            self.assertIn("서버", note)
            self.assertIn("편집 링크를 가진", note)
            self.assertFalse(driver.find_element(By.ID, "my-calendars").is_displayed())

            # A save from the banner keeps the name the field holds.
            web.set_value(driver, "calendar-name", "우리 집 달력")
            web.press(driver, driver.find_element(By.ID, "banner-save"), Keys.ENTER)
            status = driver.find_element(By.ID, "subscription-status")
            web.wait_for(lambda: "고쳤습니다" in status.text, "the save")
            _, _, body = server.request("GET", f"/api/calendars/{read_id}",
                                        headers={"Authorization": f"Bearer {secret}"})
            self.assertEqual(json.loads(body)["name"], "우리 집 달력")
            self.assertEqual(name.text, "우리 집 달력")
            self.assertEqual(posts(server), 1)

            # Forgotten on this device: not listed, nothing of it kept.
            web.press(driver, driver.find_element(By.ID, "banner-forget"), Keys.ENTER)
            web.wait_for(lambda: not driver.find_element(By.ID, "editing-banner").is_displayed(),
                         "the banner gone")
            self.assertNotIn(secret, driver.execute_script(
                "return JSON.stringify(Object.assign({}, localStorage))"))
            web.open_page(driver, server.base + "/")
            web.wait_for(lambda: driver.find_elements(By.ID, "subscribe"), "the subscribe button")
            self.assertFalse(driver.find_element(By.ID, "my-calendars").is_displayed())
            self.assertNotIn("편집 링크도", driver.find_element(By.ID, "storage-note").text)

    def test_feeds_made_on_the_page_equal_the_command_lines(self):
        with server_support.running_server(site=web.site_folder()) as server, \
                web.browser() as driver:
            for made, (name, typed, choices) in enumerate(CALENDARS):
                with self.subTest(name):
                    web.open_page(driver, server.base + "/")
                    button = web.wait_for(lambda: driver.find_elements(By.ID, "subscribe"),
                                          "the subscribe button")[0]
                    self.assertEqual(button.text, SUBSCRIBE_TEXT)
                    web.fill_form(driver, first=2025, last=2026, **typed)
                    subscribe(driver, another=made > 0)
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
            # The banner names the calendar being edited, in view.
            banner = driver.find_element(By.ID, "editing-banner")
            self.assertTrue(web.in_view(driver, banner))
            # And the result under it, as after 구독 링크 만들기.
            self.assertTrue(web.in_view(driver, driver.find_element(By.ID, "subscription-title")))
            # Made without a name: the calendar's default name.
            self.assertEqual(banner.find_element(By.TAG_NAME, "p").text, "편집 중: 가족 음력 행사")

            # A change saved from the page is the feed.
            web.set_checked(driver, "holidays", True)
            self.assertIn("고쳤습니다", subscribe(driver))
            changed = dict(choices, holidays=True)
            feed, (first, last) = server.feed(read_id)
            self.assertEqual(server_support.events(feed),
                             server_support.cli_events(changed, first, last))

            # Someone else changes it first: the page's next save keeps both changes.
            _, _, body = server.request("GET", f"/api/calendars/{read_id}",
                                        headers={"Authorization": f"Bearer {secret}"})
            replaced, _, answer = server.replace(created, dict(changed, terms=True),
                                                 json.loads(body)["version"])
            self.assertEqual(replaced, 200, answer)
            web.set_checked(driver, "holidays", False)
            self.assertIn("함께 저장했습니다", subscribe(driver))
            both = dict(changed, terms=True, holidays=False)
            feed, (first, last) = server.feed(read_id)
            self.assertEqual(server_support.events(feed),
                             server_support.cli_events(both, first, last))
            self.assertTrue(driver.find_element(By.ID, "terms").is_selected())

            # Deleted from the page: the question says the phones are emptied,
            # the feed is an empty calendar, and the page shows how to unsubscribe.
            web.press(driver, driver.find_element(By.ID, "banner-delete"), Keys.ENTER)
            confirm = web.wait_for(lambda: _alert(driver), "the confirmation")
            self.assertIn("모두 비웁니다", confirm.text)
            confirm.accept()
            web.wait_for(lambda: "지웠습니다" in status.text, "the deletion")
            feed, _ = server.feed(read_id)
            self.assertIn(b"BEGIN:VCALENDAR", feed)
            self.assertNotIn(b"BEGIN:VEVENT", feed)
            self.assertEqual(driver.find_element(By.ID, "subscribe").text, SUBSCRIBE_TEXT)
            removed = driver.find_element(By.ID, "subscription-removed")
            web.wait_for(lambda: web.in_view(
                driver, driver.find_element(By.ID, "subscription-removed-title")), "the steps")
            for app in ("구글 캘린더", "아이폰", "아웃룩", "삼성 캘린더"):
                self.assertIn(app, removed.text)
            # The server's word on how long the empty calendar is served.
            self.assertIn("빈 달력을 줍니다", removed.text)
            self.assertFalse(driver.find_element(By.ID, "editing-banner").is_displayed())
            self.assertNotIn(secret, driver.execute_script(
                "return JSON.stringify(Object.assign({}, localStorage))"))

    def test_two_families_editing_at_once_keep_both_changes(self):
        # A sister and a brother open the same edit link. She adds a row,
        # moves 아버지 생신 to the 16th and sets the reminders to 7,1, and
        # saves first; he adds another row, ticks the terms, moves the same
        # day to the 17th and sets the reminders to 5. His stale save keeps
        # both rows added and the terms; the day and the reminders, changed
        # differently on both sides, are shown side by side for him to choose.
        base = {"calendar": "official", "rows": ["3.15 아버지 생신", "11.30/전날 할아버지 제사"],
                "holidays": True, "terms": False, "markLeap": False, "remind": "3"}

        def edit(driver, day, row, remind):
            web.fill_rows(driver, (("아버지 생신", 3, day, False),
                                   ("할아버지 제사", 11, 30, False, True), row))
            web.set_value(driver, "remind", remind)

        with server_support.running_server(site=web.site_folder()) as server, \
                web.browser(*PHONE, phone=web.ANDROID_AGENT) as sister, \
                web.browser(*PHONE, phone=web.IPHONE_AGENT) as brother:
            created = server.create(base)
            link = f"{server.base}/#edit={created['readId']}.{created['editSecret']}"
            for driver in (sister, brother):
                web.open_page(driver, link)
                web.wait_for(lambda: "불러왔습니다" in driver.find_element(
                    By.ID, "subscription-status").text, "the calendar loaded")
            edit(sister, 16, ("할머니 생신", 6, 10, False), "7,1")
            self.assertIn("고쳤습니다", subscribe(sister))

            edit(brother, 17, ("어머니 생신", 8, 2, False), "5")
            web.set_checked(brother, "terms", True)
            subscribe(brother)
            conflicts = web.wait_for(lambda: brother.find_elements(
                By.CSS_SELECTOR, "#conflicts:not([hidden]) .conflict-list > li"), "the conflicts")
            shown = {item.find_element(By.TAG_NAME, "p").text:
                     [value.text for value in item.find_elements(By.CLASS_NAME, "conflict-value")]
                     for item in conflicts}
            self.assertEqual(shown, {"가족 행사: 3.15 아버지 생신": ["3.17 아버지 생신", "3.16 아버지 생신"],
                                     "가족 행사 알림": ["5", "7,1"]})
            # Side by side, both in view, his own chosen until he picks.
            for side in conflicts[0].find_elements(By.CLASS_NAME, "conflict-side"):
                self.assertTrue(web.in_view(brother, side), side.text)
            # Nothing is saved before he chooses.
            _, _, body = server.request("GET", f"/api/calendars/{created['readId']}",
                                        headers={"Authorization": f"Bearer {created['editSecret']}"})
            self.assertEqual(json.loads(body)["remind"], "7,1")
            # Her reminders, his day.
            web.press(brother, brother.find_element(By.ID, "conflict-1-theirs"), Keys.SPACE)
            web.press(brother, brother.find_element(By.ID, "conflict-save"), Keys.ENTER)
            status = brother.find_element(By.ID, "subscription-status")
            web.wait_for(lambda: "고쳤습니다" in status.text, "the chosen save")
            _, _, body = server.request("GET", f"/api/calendars/{created['readId']}",
                                        headers={"Authorization": f"Bearer {created['editSecret']}"})
            stored = json.loads(body)
            both = dict(base, rows=["3.17 아버지 생신", "11.30/전날 할아버지 제사", "6.10 할머니 생신",
                                    "8.2 어머니 생신"], terms=True, remind="7,1")
            self.assertEqual(sorted(stored["rows"]), sorted(both["rows"]))
            for key in ("holidays", "terms", "remind"):
                self.assertEqual(stored[key], both[key], key)
            feed, (first, last) = server.feed(created["readId"])
            self.assertEqual(server_support.events(feed),
                             server_support.cli_events(both, first, last))
            # The page shows what was saved.
            self.assertEqual(value(brother, "remind"), "7,1")
            self.assertEqual(len(web.rows(brother)), 4)

            # She deletes it; his browser still lists it until he opens it.
            web.press(sister, sister.find_element(By.ID, "banner-delete"), Keys.ENTER)
            web.wait_for(lambda: _alert(sister), "the confirmation").accept()
            web.wait_for(lambda: "지웠습니다" in sister.find_element(
                By.ID, "subscription-status").text, "the deletion")
            web.open_page(brother, server.base + "/")
            web.wait_for(lambda: brother.find_elements(By.CSS_SELECTOR, "#my-calendars li"),
                         "the calendars kept")
            brother.find_element(By.ID, "my-calendar-0").click()
            web.wait_for(lambda: "지워졌습니다" in brother.find_element(
                By.ID, "subscription-status").text, "the calendar gone")
            self.assertFalse(brother.find_element(By.ID, "my-calendars").is_displayed())
            self.assertNotIn(created["editSecret"], brother.execute_script(
                "return JSON.stringify(Object.assign({}, localStorage))"))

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
            self.assertEqual(requests_answered(server, "calendars"), 0, "the page sent nothing")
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
