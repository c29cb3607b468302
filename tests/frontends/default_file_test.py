# SPDX-License-Identifier: MIT
"""The file each front end on this machine makes with nothing changed (the
official calendar, with and without a family row or two), and the file of
rows with their own reminder times, read with python3-icalendar and imported
into khal. One table over the front ends: the command line and the Qt
dialog (the web page's case runs in headless Chromium, the Windows dialog's
under wine)."""
import os
import subprocess
import tempfile
import unittest

import calendar_check

DEFAULT_YEARS = (2024, 2025)


def one_file(test, folder):
    written = [name for name in os.listdir(folder) if name.endswith(".ics")]
    test.assertEqual(len(written), 1, written)
    return os.path.join(folder, written[0])


def with_cli(folder, years, rows, remind=None, remind_at=None):
    arguments = [os.environ["MOONSHEET_CLI"], "--output", folder]
    if rows:
        events = os.path.join(folder, "가족.txt")
        with open(events, "w", encoding="utf-8") as stream:
            stream.write("".join(row + "\n" for row in rows))
        arguments += ["--events", events]
    if remind is not None:
        arguments.append(f"--remind={remind}")
    if remind_at is not None:
        arguments.append(f"--remind-at={remind_at}")
    return arguments + [str(year) for year in years]


def with_qt_dialog(folder, years, rows, remind=None, remind_at=None):
    arguments = [os.environ["MOONSHEET_QT_DIALOG_FILE"], folder, *map(str, years)]
    if remind is not None:
        arguments.append(f"remind={remind}")
    if remind_at is not None:
        arguments.append(f"remind-at={remind_at}")
    return arguments + [f"row={row}" for row in rows]


# Each front end: the command that makes its file in a folder.
FRONT_ENDS = {"command line": with_cli, "Qt dialog": with_qt_dialog}


class FrontEndFileTest(unittest.TestCase):
    def make(self, command_of, rows, **options):
        """Runs the front end in a fresh folder and settings of its own;
        returns the file it made and the folder's keeper."""
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        folder = os.path.join(scratch.name, "out")
        os.mkdir(folder)
        environment = dict(os.environ, XDG_CONFIG_HOME=os.path.join(scratch.name, "config"),
                           HOME=scratch.name)
        command = command_of(folder, options.pop("years", DEFAULT_YEARS), rows, **options)
        result = subprocess.run(command, capture_output=True, text=True, env=environment,
                                timeout=600, check=False)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        return one_file(self, folder)

    def test_default_files_are_valid_and_khal_takes_them(self):
        for front_end, command_of in FRONT_ENDS.items():
            for case, rows in (("no rows", []), ("family rows", calendar_check.FAMILY_ROWS)):
                with self.subTest(front_end=front_end, case=case):
                    calendar_check.check_file(self, self.make(command_of, rows))

    def test_reminders_fall_at_the_rows_time_and_the_time_of_all(self):
        for front_end, command_of in FRONT_ENDS.items():
            with self.subTest(front_end=front_end):
                path = self.make(command_of, calendar_check.REMINDER_ROWS,
                                 years=calendar_check.REMINDER_YEARS,
                                 remind=calendar_check.REMIND,
                                 remind_at=calendar_check.REMIND_AT)
                calendar_check.check_reminder_times(self, path)


if __name__ == "__main__":
    unittest.main()
