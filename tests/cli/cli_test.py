# SPDX-License-Identifier: MIT
"""moonsheet-cli from the outside: its texts, exit status and files."""
import os
import re
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

from cli_support import CLI, file_name, progress_text, run_cli

EXIT_WRITTEN = 0
EXIT_NOT_WRITTEN = 1
EXIT_USAGE = 2


class CliTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.folder = self.scratch.name

    def tearDown(self):
        self.scratch.cleanup()

    def read(self, name, folder=None):
        with open(os.path.join(folder or self.folder, name), "rb") as stream:
            return stream.read()

    def test_help_and_version(self):
        version = run_cli(["--version"], self.folder)
        self.assertEqual(version.returncode, EXIT_WRITTEN)
        self.assertEqual(version.stdout, f"moonsheet-cli {os.environ['MOONSHEET_VERSION']}\n")
        help_run = run_cli(["--help"], self.folder)
        self.assertEqual(help_run.returncode, EXIT_WRITTEN)
        self.assertIn("FIRST LAST", help_run.stdout)
        self.assertIn("--strict", help_run.stdout)
        self.assertEqual(os.listdir(self.folder), [])

    def test_arguments_it_cannot_read(self):
        for arguments in ([], ["2024"], ["2024", "x"], ["--bogus", "2024", "2024"], ["+-2024", "2024"],
                          ["-2147483649", "2024"], ["2024", "99999999999999999999"]):
            with self.subTest(arguments=arguments):
                result = run_cli(arguments, self.folder)
                self.assertEqual(result.returncode, EXIT_USAGE)
                self.assertEqual(result.stdout, "")
                # One line naming what is wrong, one pointing to --help.
                lines = result.stderr.splitlines()
                self.assertEqual(len(lines), 2, result.stderr)
                self.assertTrue(lines[0].startswith("moonsheet-cli: "), lines[0])
                self.assertIn("--help", lines[1])
                self.assertNotIn("Usage:", result.stderr)
        # A mistyped value is named with the values it could have been.
        for arguments, accepted in ((["--calendar=offical", "2024", "2024"], "official"),
                                    (["--days=1,32", "2024", "2024"], "last"),
                                    (["--remind=soon", "2024", "2024"], "none")):
            result = run_cli(arguments, self.folder)
            self.assertEqual(result.returncode, EXIT_USAGE)
            first, second = result.stderr.splitlines()
            self.assertIn(arguments[0].split("=")[0], first)
            self.assertIn(accepted, first)
            self.assertIn("--help", second)
        self.assertEqual(os.listdir(self.folder), [])

    def test_every_command_reads_both_forms_of_a_value_and_the_end_of_options(self):
        """--name VALUE, --name=VALUE, and either with "--" before the operands,
        print the same lines, exit alike and write the same files."""
        events = os.path.join(self.folder, "가족.txt")
        with open(events, "w", encoding="utf-8") as stream:
            stream.write("3.15 어머니 생신\n")
        cases = (
            ([], [("--calendar", "model"), ("--event", "x=1.15"), ("--events", events),
                  ("--years-per-file", "1"), ("--threads", "1")], ["2024", "2025"]),
            (["convert", "--lunar"], [("--calendar", "official"), ("--year", "2025")],
             ["1.15", "윤6.1"]),
            (["compare"], [("--threads", "1")], ["2033", "2034"]),
            (["today"], [("--event", "x=1.15"), ("--today", "2025-01-29")], []),
        )
        run_folder = os.path.join(self.folder, "run")
        for head, options, operands in cases:
            results = []
            for form in ("--name VALUE", "--name=VALUE", "--name=VALUE --"):
                if form == "--name VALUE":
                    arguments = [word for option in options for word in option]
                else:
                    arguments = [f"{name}={value}" for name, value in options]
                if form.endswith("--"):
                    arguments.append("--")
                os.mkdir(run_folder)
                result = run_cli([*head, *arguments, *operands], run_folder)
                files = {}
                for name in sorted(os.listdir(run_folder)):
                    with open(os.path.join(run_folder, name), "rb") as stream:
                        files[name] = re.sub(rb"\r\nDTSTAMP:[0-9TZ]+\r\n", b"\r\n", stream.read())
                shutil.rmtree(run_folder)
                results.append((result.returncode, result.stdout, result.stderr, files))
            with self.subTest(command=head[:1] or ["generate"]):
                self.assertEqual(results[0][0], EXIT_WRITTEN, results[0][2])
                self.assertTrue(results[0][1] or results[0][3])  # printed or wrote something
                self.assertEqual(results[1], results[0])
                self.assertEqual(results[2], results[0])

    def test_rejected_ranges(self):
        cases = [
            (["3000", "2000"], "시작 해가 마지막 해보다 클 수 없습니다.\n(시작 해: 3000년, 마지막 해: 2000년)\n"),
            (["--calendar=model", "2299", "2299"],
             "-2085~2298년 사이의 연도만 입력 가능합니다.\n(시작 해: 2299년, 마지막 해: 2299년)\n"),
            (["--calendar=model", "-2086", "2298"],
             "-2085~2298년 사이의 연도만 입력 가능합니다.\n(시작 해: -2086년, 마지막 해: 2298년)\n"),
        ]
        for arguments, text in cases:
            with self.subTest(arguments=arguments):
                result = run_cli(arguments, self.folder)
                self.assertEqual(result.returncode, EXIT_NOT_WRITTEN)
                self.assertEqual(result.stdout, text)
        self.assertEqual(os.listdir(self.folder), [])

    def test_default_calendar_refuses_years_outside_1900_to_2298(self):
        # The official calendar is the default: outside its years one line
        # names the model's option, and the calendar is not switched.
        for first, last in ((1899, 2025), (2025, 2299), (-2085, 2298), (1899, 1899)):
            with self.subTest(first=first, last=last):
                result = run_cli(["--", str(first), str(last)], self.folder)
                self.assertEqual(result.returncode, EXIT_USAGE)
                self.assertEqual(result.stdout,
                                 "공식 음력은 1900~2298년만 계산합니다. 다른 해는 모델 음력(--calendar=model)으로 "
                                 f"만드십시오. (시작 해: {first}년, 마지막 해: {last}년)\n")
                self.assertEqual(result.stderr, "")
        for first, last in ((1900, 1900), (2298, 2298)):
            with self.subTest(first=first, last=last):
                result = run_cli([str(first), str(last)], self.folder)
                self.assertEqual(result.returncode, EXIT_WRITTEN, result.stdout)
                os.remove(os.path.join(self.folder, file_name(first, last)))
        self.assertEqual(os.listdir(self.folder), [])

    def test_default_is_the_official_calendar_and_model_the_old_default(self):
        # 2033: the model has a leap 7th month, the official calendar a leap 11th.
        files = {}
        for arguments in ([], ["--calendar=official"], ["--calendar=model"]):
            result = run_cli([*arguments, "2033", "2033"], self.folder)
            self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
            files[tuple(arguments)] = re.sub(rb"\r\nDTSTAMP:[0-9TZ]+\r\n", b"\r\n",
                                             self.read(file_name(2033, 2033)))
        self.assertEqual(files[()], files[("--calendar=official",)])
        self.assertNotEqual(files[()], files[("--calendar=model",)])
        # The official 2033-09-08 is 8.15 (추석); the model's 8.15 falls a month later.
        self.assertIn(b"SUMMARY:8.15\r\nDTSTART;VALUE=DATE:20330908\r\n", files[()])
        self.assertIn(b"SUMMARY:8.15\r\nDTSTART;VALUE=DATE:20331007\r\n", files[("--calendar=model",)])

    def test_writes_the_file_and_shows_each_text_on_a_line(self):
        result = run_cli(["2024", "2024"], self.folder)
        self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
        name = file_name(2024, 2024)
        self.assertEqual(result.stdout, progress_text(2024, 2024) + "\n" + f'"{name}"파일 생성 완료.\n')
        # Not a terminal: no progress bar.
        self.assertEqual(result.stderr, "")
        self.assertEqual(os.listdir(self.folder), [name])
        # The official calendar's file is the valid one; the model's alone is
        # the plain file, ASCII, as it always was.
        content = self.read(name)
        self.assertTrue(content.startswith(b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:"))
        self.assertIn("X-WR-CALNAME:음력 날짜\r\n".encode(), content)
        self.assertTrue(content.endswith(b"END:VEVENT\r\nEND:VCALENDAR\r\n"))
        self.assertNotIn(b"\n", content.replace(b"\r\n", b""))
        result = run_cli(["--calendar=model", "2024", "2024"], self.folder)
        self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
        content = self.read(name)
        self.assertTrue(content.startswith(b"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:"))
        self.assertTrue(content.endswith(b"END:VEVENT\r\nEND:VCALENDAR\r\n"))
        self.assertNotIn(b"\n", content.replace(b"\r\n", b""))
        self.assertTrue(content.isascii())

    def test_same_bytes_on_every_run_and_thread_count(self):
        # The same bytes but for DTSTAMP, the time of the run, which the
        # model's plain file does not have.
        for calendar in ("official", "model"):
            files = []
            for arguments in (["2030", "2033"], ["--threads=1", "2030", "2033"],
                              ["--threads=2", "2030", "2033"], ["2030", "2033"]):
                result = run_cli([f"--calendar={calendar}", *arguments], self.folder)
                self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
                files.append(re.sub(rb"\r\nDTSTAMP:[0-9TZ]+\r\n", b"\r\nDTSTAMP:-\r\n",
                                    self.read(file_name(2030, 2033))))
            self.assertEqual(len(set(files)), 1, calendar)
            self.assertGreater(files[0].count(b"BEGIN:VEVENT"), 4 * 12 * 7 - 10)
            self.assertEqual(b"DTSTAMP:-" in files[0], calendar == "official")

    def test_folder_that_cannot_hold_the_file(self):
        name = file_name(2024, 2024)
        for folder in ("/proc", "/proc/self"):
            with self.subTest(folder=folder):
                result = run_cli(["2024", "2024"], folder)
                self.assertEqual(result.returncode, EXIT_NOT_WRITTEN)
                self.assertEqual(result.stdout, progress_text(2024, 2024) + "\n" +
                                 f'"{name}"파일을 저장할 수 없습니다. 폴더와 권한을 확인해 주세요.\n')
                self.assertFalse(os.path.exists(os.path.join(folder, name)))

    def test_missing_library_is_named_by_the_path_tried(self):
        # A copy of the program in a folder without the library beside it.
        program = os.path.join(self.folder, "moonsheet-cli")
        shutil.copy(os.environ["MOONSHEET_CLI"], program)
        result = subprocess.run([program, "--calendar=model", "2024", "2024"], cwd=self.folder,
                                capture_output=True,
                                text=True, timeout=600, check=False)
        self.assertEqual(result.returncode, EXIT_NOT_WRITTEN)
        self.assertEqual(result.stdout.splitlines()[-1],
                         "Selenday.dll파일을 로드할 수 없습니다. 확인해 주세요.")
        tried = os.path.normpath(os.path.join(self.folder, os.environ["MOONSHEET_BINDIR_TO_LIBDIR"],
                                              "libselenday.so.1"))
        self.assertEqual(result.stderr, f"moonsheet-cli: 변환 라이브러리를 불러올 수 없습니다: {tried}\n")

    def test_target_its_owner_may_not_write_is_kept(self):
        # Held to the mode bits even for the superuser, whom access() would let write.
        name = file_name(2024, 2024)
        path = os.path.join(self.folder, name)
        with open(path, "wb") as stream:
            stream.write(b"a calendar kept read-only\n")
        os.chmod(path, 0o444)
        result = run_cli(["2024", "2024"], self.folder)
        self.assertEqual(result.returncode, EXIT_NOT_WRITTEN)
        self.assertEqual(result.stdout.splitlines()[-1],
                         f'"{name}"파일을 저장할 수 없습니다. 폴더와 권한을 확인해 주세요.')
        self.assertEqual(os.listdir(self.folder), [name])
        self.assertEqual(self.read(name), b"a calendar kept read-only\n")
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o444)

    def test_replaced_file_keeps_its_permission_bits(self):
        name = file_name(2024, 2024)
        path = os.path.join(self.folder, name)
        for mode in (0o600, 0o640, 0o664):
            with self.subTest(mode=oct(mode)):
                with open(path, "wb") as stream:
                    stream.write(b"an older calendar\n")
                os.chmod(path, mode)
                result = run_cli(["2024", "2024"], self.folder)
                self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
                self.assertTrue(self.read(name).startswith(b"BEGIN:VCALENDAR"))
                self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), mode)
                self.assertEqual(os.listdir(self.folder), [name])

    def test_file_synced_before_the_rename_and_the_folder_after(self):
        # The system calls as strace sees them: the temporary file's content
        # reaches the disk before it takes the target's name, the rename itself after.
        strace = shutil.which("strace")
        self.assertIsNotNone(strace, "strace is missing: install the strace package")
        trace = os.path.join(self.folder, "trace")
        # LeakSanitizer cannot run under ptrace; a sanitized build keeps its other checks.
        environment = dict(os.environ)
        environment["ASAN_OPTIONS"] = ":".join(
            option for option in (environment.get("ASAN_OPTIONS", ""), "detect_leaks=0") if option)
        run = subprocess.run([strace, "-f", "-qq", "-e", "trace=openat,fsync,rename,renameat,renameat2",
                              "-o", trace, CLI, "2024", "2024"], cwd=self.folder, capture_output=True,
                             timeout=600, check=False, env=environment)
        self.assertEqual(run.returncode, EXIT_WRITTEN, run.stderr)
        with open(trace, encoding="utf-8", errors="replace") as stream:
            calls = [line.split(None, 1)[1] for line in stream if line.strip()]
        opened = {}  # descriptor: what it was opened for, "temporary" or "folder"
        order = []
        for call in calls:
            if call.startswith("openat(") and "= " in call:
                descriptor = call.rsplit("= ", 1)[1].strip()
                if ".tmp" in call and "O_RDONLY" in call:
                    opened[descriptor] = "temporary"
                elif "O_DIRECTORY" in call:
                    opened[descriptor] = "folder"
            elif call.startswith("fsync("):
                order.append("fsync " + opened.get(call[6:call.index(")")], "other"))
            elif call.startswith("rename"):
                order.append("rename")
        self.assertEqual(order, ["fsync temporary", "rename", "fsync folder"])

    def test_signal_during_a_run_leaves_the_old_file_and_no_temporary(self):
        name = file_name(-2085, 2298)
        with open(os.path.join(self.folder, name), "wb") as stream:
            stream.write(b"an older calendar\n")
        def no_core_file():
            # SIGQUIT's default action would leave a core file in the folder.
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGPIPE,
                       signal.SIGXFSZ):
            with self.subTest(signal=number.name):
                run = subprocess.Popen([CLI, "--calendar=model", "-2085", "2298"], cwd=self.folder,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       preexec_fn=no_core_file)
                # Wait until the temporary file exists and has content.
                temporaries = []
                deadline = time.monotonic() + 120
                while time.monotonic() < deadline and run.poll() is None:
                    temporaries = [entry for entry in os.listdir(self.folder) if entry.endswith(".tmp")]
                    if temporaries and os.path.getsize(os.path.join(self.folder, temporaries[0])) > 0:
                        break
                    time.sleep(0.01)
                self.assertIsNone(run.poll(), "the run ended before the signal")
                self.assertTrue(temporaries, "no temporary file appeared")
                run.send_signal(number)
                self.assertEqual(run.wait(timeout=60), -number)
                self.assertEqual(os.listdir(self.folder), [name])
                self.assertEqual(self.read(name), b"an older calendar\n")

    def test_failed_write_leaves_the_old_file(self):
        name = file_name(2024, 2024)
        with open(os.path.join(self.folder, name), "wb") as stream:
            stream.write(b"an older calendar\n")

        def small_file_limit():
            # Writes past 1 KiB fail (and do not kill the process), as on a full disk.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (1024, 1024))

        result = run_cli(["2024", "2024"], self.folder, preexec_fn=small_file_limit)
        self.assertEqual(result.returncode, EXIT_NOT_WRITTEN)
        self.assertEqual(result.stdout.splitlines()[-1],
                         f'"{name}"파일을 저장할 수 없습니다. 폴더와 권한을 확인해 주세요.')
        self.assertEqual(os.listdir(self.folder), [name])
        self.assertEqual(self.read(name), b"an older calendar\n")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]])
