# SPDX-License-Identifier: MIT
"""Pictures of the web page (scripts/screenshot-web): filled in with a few
family days (one kept on the eve, with reminders at a time of their own
and the year of death, one with the year of birth), after a run that made
files of two years each."""

import base64
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import web_support as web  # noqa: E402

# (name, month, day, leap, eve, the row's reminders, the lunar years of
# birth and death, the reminders' time), as web_support.fill_rows takes them.
FAMILY = (("할아버지 제사", 11, 30, False, True, "7,1", "", "2019", "18:00"),
          ("아버지 생신", 3, 15, False, False, "", "1956"),
          ("할머니 생신", 6, 10, True, False, "없음"))
# The file name and the browser width of each picture.
PICTURES = (("web-desktop.png", 1200), ("web-phone.png", 375))


def main():
    folder = pathlib.Path(sys.argv[1])
    with web.serve(web.site_folder()) as base:
        for name, width in PICTURES:
            with web.browser(width=width, height=800) as driver:
                web.open_page(driver, base + "index.html")
                web.fill_form(driver, first=2025, last=2030, family=FAMILY, holidays=True,
                              terms=True, remind="3", years_per_file=2)
                web.generate(driver)
                # The whole page at the width: the viewport stretched to its height.
                height = driver.execute_script("return document.documentElement.scrollHeight")
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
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
