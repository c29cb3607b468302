# SPDX-License-Identifier: MIT
"""One language per run: every message of moonsheet-cli in Korean by default
and in English when the locale asks for English (LC_ALL, LC_MESSAGES or LANG,
the first that is set). Each command of the table runs under both, and fails
when a sentence of the other language appears. Names, dates and file names
are data: Korean sentences are told by their endings, English ones by their
words.
"""
import os
import pty
import re
import subprocess
import sys
import tempfile
import unittest

from cli_support import CLI

# Korean sentence endings and phrases of the program's own texts.
KOREAN_SENTENCE = re.compile(r"(니다|십시오|생성중|완료\.|해: |사용법|자세한 것은|다른 날|띠\b)")
# English words that only the program's own sentences hold.
ENGLISH_SENTENCE = re.compile(
    r"\b(the|cannot|written|Writing|Usage|Try|year|first|expected|must|not|name|column|only|"
    r"has|is|no|before|differ)\b")

# Events files the commands below read, by name, in the folder they run in;
# f7.txt is never there. Their names hold no word of either language.
EVENTS_FILES = {
    "f1.txt": "3.15 생신\n13.1 기일\n",
    "f2.txt": "3.15\n",
    "f3.txt": "3.15/저녁 생신\n",
    "f4.txt": "3.15/알림:91 생신\n",
    "f5.txt": "3.15 생\x01신\n",
    "f6.txt": "3.15 " + "가" * 2000 + "\n",
}

COMMANDS = [
    ["--help"],
    ["2024", "2024"],
    ["--holidays", "2024", "2024"],
    ["3000", "2000"],
    ["2299", "2299"],
    ["--strict", "0", "5"],
    ["--calendar=official", "1899", "1900"],
    ["--calendar=model", "2033", "2033"],
    ["--bogus", "2024", "2024"],
    ["--calendar=offical", "2024", "2024"],
    ["--days=0", "2024", "2024"],
    ["convert", "--bogus"],
    ["today", "--year=x"],
    ["compare", "2016", "2017"],
    ["today", "--today=2026-12-16", "--holidays", "--event", "생신=3.15"],
    # Events files and --event values that are refused.
    ["--events", "f1.txt", "2024", "2024"],
    ["--events", "f2.txt", "2024", "2024"],
    ["--events", "f3.txt", "2024", "2024"],
    ["--events", "f4.txt", "2024", "2024"],
    ["--events", "f5.txt", "2024", "2024"],
    ["--events", "f6.txt", "2024", "2024"],
    ["--events", "f7.txt", "2024", "2024"],
    ["--events", ".", "2024", "2024"],
    ["--event", "생신", "2024", "2024"],
    ["--event", "생신=3.31", "2024", "2024"],
    ["--event", "생신=3", "2024", "2024"],
    ["--event", "=3.15", "2024", "2024"],
    ["--event", "생\x01신=3.15", "2024", "2024"],
    ["today", "--event", "생신=3.15/저녁"],
    # Dates that convert refuses: past the calendar's range, a leap month or
    # a day the year does not have, text that is not a date.
    ["convert", "1899-12-31"],
    ["convert", "--calendar=model", "2299-01-01"],
    ["convert", "--lunar", "2299-01-01"],
    ["convert", "--lunar", "2024-윤02-01"],
    ["convert", "--lunar", "2024-01-30"],
    ["convert", "--lunar", "13.1"],
    ["convert", "2024-02-30"],
]

ENVIRONMENTS = {
    "ko": [{}, {"LANG": "ko_KR.UTF-8"}, {"LC_ALL": "C.UTF-8", "LANG": "en_US.UTF-8"}],
    "en": [{"LC_ALL": "en_US.UTF-8"}, {"LC_MESSAGES": "en_GB.UTF-8", "LANG": "ko_KR.UTF-8"},
           {"LANG": "en_US.UTF-8"}],
}


def run(arguments, variables):
    environment = {k: v for k, v in os.environ.items()
                   if k not in ("LC_ALL", "LC_MESSAGES", "LANG")}
    environment.update(variables)
    with tempfile.TemporaryDirectory() as folder:
        for name, content in EVENTS_FILES.items():
            with open(os.path.join(folder, name), "w", encoding="utf-8") as stream:
                stream.write(content)
        return subprocess.run([CLI, *arguments], cwd=folder, capture_output=True, text=True,
                              env=environment, timeout=600, check=False)


class LanguageTest(unittest.TestCase):
    def test_every_message_in_one_language(self):
        for language, environments in ENVIRONMENTS.items():
            own, other = ((KOREAN_SENTENCE, ENGLISH_SENTENCE) if language == "ko"
                          else (ENGLISH_SENTENCE, KOREAN_SENTENCE))
            for variables in environments:
                for arguments in COMMANDS:
                    with self.subTest(language=language, variables=variables,
                                      arguments=arguments):
                        result = run(arguments, variables)
                        text = result.stdout + result.stderr
                        self.assertRegex(text, own)
                        for line in text.splitlines():
                            # Option names and their values are the same in both.
                            words = re.sub(r"--?[a-z][a-z-]*(=[A-Za-z0-9,]+)?", "", line)
                            self.assertIsNone(other.search(words), line)

    def test_a_terminal_without_utf8_gets_english(self):
        # Hangul would be garbage on a terminal of another character set;
        # files and pipes take UTF-8 whatever the locale.
        cases = [
            ({"LC_ALL": "C"}, True, ENGLISH_SENTENCE),
            ({"LANG": "ko_KR.EUC-KR"}, True, ENGLISH_SENTENCE),
            ({"LC_ALL": "C.UTF-8"}, True, KOREAN_SENTENCE),
            ({"LC_ALL": "C"}, False, KOREAN_SENTENCE),
        ]
        for variables, terminal, own in cases:
            for arguments in (["3000", "2000"], ["--bogus", "2024", "2024"]):
                with self.subTest(variables=variables, terminal=terminal, arguments=arguments):
                    text = (run_on_terminal(arguments, variables) if terminal
                            else (lambda r: r.stdout + r.stderr)(run(arguments, variables)))
                    self.assertRegex(text, own)
                    if own is ENGLISH_SENTENCE:
                        self.assertTrue(text.isascii(), text)


def run_on_terminal(arguments, variables):
    """Runs the program with its output and error on a new terminal; what it showed."""
    environment = {k: v for k, v in os.environ.items()
                   if k not in ("LC_ALL", "LC_MESSAGES", "LANG", "LC_CTYPE")}
    environment.update(variables)
    controller, terminal = pty.openpty()
    with tempfile.TemporaryDirectory() as folder:
        process = subprocess.Popen([CLI, *arguments], cwd=folder, stdin=subprocess.DEVNULL,
                                   stdout=terminal, stderr=terminal, env=environment)
        os.close(terminal)
        shown = b""
        while True:
            try:
                chunk = os.read(controller, 4096)
            except OSError:  # the terminal is gone with the program
                break
            if not chunk:
                break
            shown += chunk
        process.wait(timeout=600)
    os.close(controller)
    return shown.decode("utf-8", errors="replace")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]])
