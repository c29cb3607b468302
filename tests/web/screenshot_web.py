# SPDX-License-Identifier: MIT
"""Pictures of the web page (scripts/screenshot-web), served by moonsheet-server
(MOONSHEET_SERVER): filled in with a few family days (one kept on the eve,
with reminders at a time of their own and the year of death, one with the
year of birth), after a run that made files of two years each and after
구독 링크 만들기, whose result leads at the top: the desktop's steps at 1200 px,
an Android phone's at 375 px."""

import base64
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "support"))
import server_support  # noqa: E402
import web_support as web  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

# (name, month, day, leap, eve, the row's reminders, the lunar years of
# birth and death, the reminders' time), as web_support.fill_rows takes them.
FAMILY = (("할아버지 제사", 11, 30, False, True, "7,1", "", "2019", "18:00"),
          ("아버지 생신", 3, 15, False, False, "", "1956"),
          ("할머니 생신", 6, 10, True, False, "없음"))
# The file name, the browser width and the phone (its user agent) of each picture.
PICTURES = (("web-desktop.png", 1200, None), ("web-phone.png", 375, web.ANDROID_AGENT))


def subscribe(driver):
    web.set_value(driver, "calendar-name", "우리 집 음력 행사")
    web.press(driver, driver.find_element(By.ID, "subscribe"), Keys.ENTER)
    web.wait_for(lambda: driver.find_element(By.ID, "subscription").is_displayed(),
                 "the subscription's result")
    qr = driver.find_element(By.ID, "subscription-qr")
    web.wait_for(lambda: driver.execute_script(
        "return arguments[0].complete && arguments[0].naturalWidth > 0", qr), "the QR code")


def main():
    folder = pathlib.Path(sys.argv[1])
    with server_support.running_server(site=web.site_folder()) as server:
        for name, width, phone in PICTURES:
            with web.browser(width=width, height=800, phone=phone) as driver:
                web.open_page(driver, server.base + "/")
                web.wait_for(lambda: driver.find_elements(By.ID, "subscribe"), "the server's page")
                web.fill_form(driver, first=2025, last=2030, family=FAMILY, holidays=True,
                              terms=True, remind="3", years_per_file=2)
                web.generate(driver)
                subscribe(driver)
                # The whole page at the width: the viewport stretched to its height.
                height = driver.execute_script("return document.documentElement.scrollHeight")
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": height, "deviceScaleFactor": 1,
                    "mobile": phone is not None})
                if driver.execute_script(
                        "return document.documentElement.scrollWidth > window.innerWidth"):
                    raise SystemExit(f"the page is wider than {width} px")
                driver.execute_script("document.activeElement.blur(); window.scrollTo(0, 0)")
                # The list draws only the rows in the browser's own window;
                # the picture is of the whole page, as a user scrolls it.
                driver.execute_script("for (const row of document.querySelectorAll('#rows > li'))"
                                      " row.style.contentVisibility = 'visible'")
                height = driver.execute_script("return document.documentElement.scrollHeight")
                picture = driver.execute_cdp_cmd("Page.captureScreenshot", {
                    "format": "png", "captureBeyondViewport": True,
                    "clip": {"x": 0, "y": 0, "width": width, "height": height, "scale": 1}})
                path = folder / name
                path.write_bytes(base64.b64decode(picture["data"]))
                print(path)


if __name__ == "__main__":
    main()
