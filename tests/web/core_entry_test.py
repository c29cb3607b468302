#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The web core's entries that the page's subscription calls, in headless
Chromium on the built site: the three-way merge of a calendar's choices as
the API gives them, and the form of a first visit. The merge's own cases are
the core's table (tests/generate/choice_merge_test.cpp); here the page's
values cross into the core and back: rows, choices of every JSON kind, a
choice absent on one side, and the choices to save.

Environment: MOONSHEET_WEB_SITE (the built site)."""

import contextlib
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import web_support as web  # noqa: E402

FATHER = "3.15 아버지 생신"
GRANDFATHER = "11.30/전날 할아버지 제사"
MOTHER = "8.2 어머니 생신"
UNCLE = "1.30 삼촌 생일"

# The core loaded on the page's thread, as the page loads it, and one call.
CALL = """
const [entry, options, done] = arguments;
const call = () => createMoonsheet().then((core) => done(core[entry](options)),
                                          (error) => done({failed: String(error)}));
if (typeof createMoonsheet === 'function') {
  call();
} else {
  const script = document.createElement('script');
  script.src = 'moonsheet.js';
  script.onload = call;
  script.onerror = () => done({failed: 'no moonsheet.js'});
  document.head.appendChild(script);
}
"""


class CoreEntryTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stack = contextlib.ExitStack()
        url = cls.stack.enter_context(web.serve(web.site_folder()))
        cls.driver = cls.stack.enter_context(web.browser())
        cls.driver.set_script_timeout(web.WAIT_SECONDS)
        web.open_page(cls.driver, url)

    @classmethod
    def tearDownClass(cls):
        cls.stack.close()

    def call(self, entry, options):
        answer = self.driver.execute_async_script(CALL, entry, options)
        self.assertNotIn("failed", answer or {})
        return answer

    def test_merge_keeps_both_sides_and_gives_what_to_save(self):
        base = {"version": 3, "calendar": "official", "rows": [FATHER, GRANDFATHER],
                "holidays": True, "remind": "7,1", "name": "김씨 집"}
        mine = dict(base, rows=[FATHER, GRANDFATHER, UNCLE], holidays=False)
        theirs = dict(base, version=4, rows=[GRANDFATHER, MOTHER], remind="3")
        theirs.pop("name")
        merged = self.call("mergeChoices", {"base": base, "mine": mine, "theirs": theirs})
        self.assertIs(merged["ok"], True)
        self.assertIs(merged["conflicts"], False)
        self.assertEqual([row["value"] for row in merged["rows"]], [GRANDFATHER, MOTHER, UNCLE])
        # Each kind of value comes back as it went: text, true or false; a
        # choice one side no longer gives is null, and left out of what to save.
        self.assertEqual({c["name"]: c["value"] for c in merged["choices"]},
                         {"calendar": "official", "holidays": False, "remind": "3",
                          "name": None})
        self.assertEqual(merged["merged"], {"rows": [GRANDFATHER, MOTHER, UNCLE],
                                            "calendar": "official", "holidays": False,
                                            "remind": "3"})

    def test_merge_shows_what_both_changed_and_saves_nothing_yet(self):
        base = {"rows": [FATHER, GRANDFATHER], "remind": "7,1", "holidays": True}
        mine = {"rows": [FATHER.replace("3.15", "3.15/알림:3"), GRANDFATHER], "remind": "1",
                "holidays": True}
        theirs = {"rows": [GRANDFATHER], "remind": "0", "holidays": True}
        merged = self.call("mergeChoices", {"base": base, "mine": mine, "theirs": theirs})
        self.assertIs(merged["conflicts"], True)
        self.assertIsNone(merged["merged"])
        self.assertEqual(merged["rows"], [
            {"conflict": True, "base": FATHER, "mine": "3.15/알림:3 아버지 생신", "theirs": None},
            {"conflict": False, "value": GRANDFATHER}])
        self.assertIn({"name": "remind", "conflict": True, "base": "7,1", "mine": "1",
                       "theirs": "0"}, merged["choices"])
        self.assertIn({"name": "holidays", "conflict": False, "value": True}, merged["choices"])

    def test_first_visit_reminds_family_days_and_is_read_as_the_page_reads_it(self):
        form = self.call("firstVisit", {"thisYear": 2026})
        self.assertEqual(form, {"first": "2026", "last": "2035", "yearsPerFile": "0",
                                "calendar": "official", "holidays": True, "terms": False,
                                "markLeap": False, "remind": "7,1", "remindAt": "09:00",
                                "days": "1,15", "name": "가족 음력 행사"})
        # The form the core gives is one the core takes.
        self.assertEqual(self.call("check", dict(form, rows=[])), {"ok": True})

    def test_the_page_names_its_fields_by_their_labels(self):
        form = self.call("firstVisit", {"thisYear": 2026})
        for field, typed, message in (
                ("remind", "7,91", "가족 행사 알림에는"),
                ("name", "우리\u2067집", "달력 이름: "),
                ("name", "x" * 101, "달력 이름에는 100글자까지")):
            with self.subTest(field=field):
                answer = self.call("check", dict(form, rows=[], **{field: typed}))
                self.assertIs(answer["ok"], False)
                self.assertEqual((answer["field"], answer["row"]), (field, -1))
                self.assertTrue(answer["message"].startswith(message), answer["message"])
        answer = self.call("check", dict(form, rows=[
            {"name": "어머니", "month": "3", "day": "15"},
            {"name": "아버지", "month": "3", "day": "31"}]))
        self.assertEqual((answer["field"], answer["row"]), ("day", 1))
        self.assertTrue(answer["message"].startswith("가족 목록 2번째 줄: "), answer["message"])


if __name__ == "__main__":
    unittest.main()
