# SPDX-License-Identifier: MIT
"""The web page's budgets, measured (scripts/measure-web): what it loads, how
long a run takes from the press of 만들기 until its files are offered, and
with a thousand family rows stored, how long the page takes to load and
each keystroke in the list takes."""

import json
import pathlib
import statistics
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
# The most family rows a calendar holds (family_days.h's kMaxFamilyRows),
# the budget of the page's load with them stored, and of one keystroke: the
# page's own work for it, then until the next frame is drawn.
STORED_ROWS = 1000
LOAD_BUDGET = 1.0
KEYSTROKE_BUDGET = 0.05
KEYSTROKES = 20

# One keystroke in a row's name, as the browser delivers it: the text
# changes, the input event runs the page's handlers, the next frame follows.
KEYSTROKE = """
const done = arguments[arguments.length - 1];
const input = document.querySelectorAll('#rows [data-field=name]')[arguments[0]];
input.focus();
const start = performance.now();
input.value += '가';
input.dispatchEvent(new InputEvent('input', {bubbles: true, data: '가'}));
const handled = performance.now();
requestAnimationFrame(() => setTimeout(() => done([(handled - start) / 1000,
                                                   (performance.now() - start) / 1000]), 0));
"""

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
        failed |= measure_stored_rows(driver, base, repeats)
    return 1 if failed else 0


def measure_stored_rows(driver, base, repeats):
    """The load and the keystrokes with STORED_ROWS rows stored; True when over budget."""
    stored = [{"name": f"행사 {n}", "month": str(n % 12 + 1), "day": str(n % 30 + 1),
               "leap": False, "eve": n % 7 == 0, "reminders": "7,1" if n % 3 == 0 else ""}
              for n in range(STORED_ROWS)]
    loads, todays = [], []
    for _ in range(repeats):
        driver.execute_script("localStorage.setItem('moonsheet.familyDays', arguments[0])",
                              json.dumps(stored, ensure_ascii=False))
        web.open_page(driver, base + "index.html")
        # Navigation start to the end of the load event: the page's scripts,
        # the rows built, the first layout.
        loads.append(driver.execute_script(
            "return performance.getEntriesByType('navigation')[0].loadEventEnd") / 1000)
        web.wait_for(lambda: len(driver.find_elements(By.CSS_SELECTOR, "#today-next li")) > 0,
                     "today's lines")
        todays.append(driver.execute_script("return performance.now()") / 1000)
    rows = len(web.rows(driver))
    handled, framed = [], []
    for index in range(KEYSTROKES):
        own, frame = driver.execute_async_script(KEYSTROKE, (index * 97) % rows)
        handled.append(own)
        framed.append(frame)
    print(f"{rows} rows stored, page loaded in: {', '.join(f'{t:.3f}' for t in loads)} s "
          f"(budget {LOAD_BUDGET} s); today's lines shown by {max(todays):.2f} s at most")
    print(f"keystroke in a row's name, {KEYSTROKES} times: the page's handlers "
          f"{statistics.median(handled) * 1000:.1f} ms median, {max(handled) * 1000:.1f} ms "
          f"at most; to the next frame {statistics.median(framed) * 1000:.1f} ms median, "
          f"{max(framed) * 1000:.1f} ms at most (budget {KEYSTROKE_BUDGET * 1000:.0f} ms)")
    return (rows != STORED_ROWS or max(loads) > LOAD_BUDGET
            or max(framed) > KEYSTROKE_BUDGET)


if __name__ == "__main__":
    sys.exit(main())
