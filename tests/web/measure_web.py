# SPDX-License-Identifier: MIT
"""The web page's budgets, measured (scripts/measure-web): what it loads, and
how long a run takes from the press of 만들기 until its files are offered."""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import web_support as web  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402

FIVE_FAMILY_DAYS = (("아버지 생신", 3, 15, False), ("어머니 생신", 8, 2, False),
                    ("할머니 제사", 11, 30, False), ("윤달 생일", 6, 1, True),
                    ("할아버지 제사", 1, 30, False))
RUNS = [
    ("2025-2030, holidays, terms, five family days (official)", 1.0,
     dict(first=2025, last=2030, family=FIVE_FAMILY_DAYS, holidays=True, terms=True)),
    ("-2085..2298, the model's whole range", 20.0,
     dict(first=-2085, last=2298, calendar="model")),
]
SIZE_BUDGET = 2 * 1024 * 1024

# Notes the time the first download link appears, on the page's own clock.
WATCH = """
window.measuredEnd = null;
new MutationObserver((changes, observer) => {
  if (document.querySelector('#downloads a')) {
    window.measuredEnd = performance.now();
    observer.disconnect();
  }
}).observe(document.getElementById('downloads'), {childList: true, subtree: true});
window.measuredStart = performance.now();
document.getElementById('generate').click();
"""


def loaded_bytes(driver):
    """The bytes of every resource the page and its worker loaded, uncompressed."""
    names = driver.execute_script(
        "return [location.href].concat(performance.getEntriesByType('resource')"
        ".map((e) => e.name))")
    names.append(driver.current_url.rsplit("/", 1)[0] + "/moonsheet.js")  # loaded by the worker
    folder = web.site_folder()
    files = sorted({name.rsplit("/", 1)[1] for name in names if not name.startswith("data:")})
    return {name: (folder / name).stat().st_size for name in files if (folder / name).is_file()}


def main():
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    failed = False
    with web.serve(web.site_folder()) as base, web.browser() as driver:
        web.open_page(driver, base + "index.html")
        sizes = loaded_bytes(driver)
        total = sum(sizes.values())
        print("loaded:", ", ".join(f"{name} {size}" for name, size in sizes.items()))
        print(f"total loaded: {total} bytes (budget {SIZE_BUDGET})")
        failed |= total > SIZE_BUDGET
        for label, budget, form in RUNS:
            times = []
            for _ in range(repeats):
                web.fill_form(driver, **form)
                driver.execute_script(WATCH)
                web.wait_for(lambda: driver.execute_script("return window.measuredEnd"),
                             label, seconds=120)
                times.append(driver.execute_script(
                    "return (window.measuredEnd - window.measuredStart) / 1000"))
                status = driver.find_element(By.ID, "status").text
            print(f"{label}: {', '.join(f'{t:.2f}' for t in times)} s (budget {budget} s); {status}")
            failed |= max(times) > budget
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
