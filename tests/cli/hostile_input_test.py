# SPDX-License-Identifier: MIT
"""moonsheet-cli against the inputs a hostile or careless user gives it: files
that fail or never end, output that cannot be written, links and owners,
text that would take over the terminal, and the edges of every range."""
import functools
import os
import re
import resource
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import time
import unittest

from cli_support import CLI, file_name, run_cli

EXIT_WRITTEN = 0
EXIT_NOT_WRITTEN = 1
EXIT_USAGE = 2
# A mebibyte: the largest events file read.
EVENTS_FILE_LIMIT = 1 << 20
# Address space of a run reading a hostile file: far more than any right
# input needs, far less than a file that never ends would take.
MEMORY_CAP = 1 << 30


# AddressSanitizer reserves terabytes of address space: a sanitized build
# runs without a cap on it. Read when a test first runs, not when the module
# is loaded (CMake loads it to list the cases, before the program exists).
@functools.cache
def sanitized():
    with open(CLI, "rb") as program:
        return b"__asan_init" in program.read()


def capped_memory(cap=MEMORY_CAP):
    if not sanitized():
        resource.setrlimit(resource.RLIMIT_AS, (cap, cap))


class HostileTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.folder = self.scratch.name

    def tearDown(self):
        self.scratch.cleanup()

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, content):
        with open(self.path(name), "wb") as stream:
            stream.write(content)
        return self.path(name)

    def read(self, path):
        with open(path, "rb") as stream:
            return stream.read()

    def calendars(self):
        return [name for name in os.listdir(self.folder) if name.endswith(".ics")]

    def assert_refused(self, result, *texts):
        """Exit status 2, nothing on standard output but the progress text, no file."""
        self.assertEqual(result.returncode, EXIT_USAGE, result.stdout + result.stderr)
        for text in texts:
            self.assertIn(text, result.stderr)
        self.assertEqual(self.calendars(), [])


class EventsFileTest(HostileTest):
    def test_read_error_midway_is_reported_and_nothing_written(self):
        # A disk error after the first 100 bytes, where the old reading took
        # the end of the file and wrote a cut name and none of the rest.
        lines = "".join(f"1.{1 + i % 29} name{i:04d}\n" for i in range(1000))
        events = self.write("family.eio", lines.encode())
        environment = dict(os.environ, LD_PRELOAD=os.environ["MOONSHEET_READ_ERROR_SHIM"])
        # A sanitized build's runtime must otherwise come first.
        environment["ASAN_OPTIONS"] = ":".join(
            option for option in (environment.get("ASAN_OPTIONS", ""), "verify_asan_link_order=0")
            if option)
        result = subprocess.run([CLI, "--events", events, "2024", "2024"], cwd=self.folder,
                                capture_output=True, text=True, env=environment, timeout=600,
                                check=False)
        self.assert_refused(result, f"{events}: 읽을 수 없습니다: Input/output error")

    def test_only_regular_files_and_pipes_are_read(self):
        cases = [
            ("/proc/self/mem", "읽을 수 없습니다"),     # a regular file that fails to read
            ("/dev/zero", "일반 파일이나 파이프가 아닙니다"),
            ("/dev/null", "일반 파일이나 파이프가 아닙니다"),
            ("/dev/tty", "일반 파일이나 파이프가 아닙니다"),
        ]
        for events, text in cases:
            with self.subTest(events=events):
                result = run_cli(["--events", events, "2024", "2024"], self.folder,
                                 preexec_fn=capped_memory)
                self.assert_refused(result, f"{events}: {text}")
        # A pipe is read, as from a shell's process substitution.
        result = subprocess.run([CLI, "--events", "/dev/stdin", "2024", "2024"], cwd=self.folder,
                                input="3.15 생일\n", capture_output=True, text=True, timeout=600,
                                check=False)
        self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
        self.assertIn("SUMMARY:생일", self.read(self.path(file_name(2024, 2024, "_가족"))).decode())

    def test_size_and_line_limits(self):
        sparse = self.path("sparse.txt")
        with open(sparse, "wb") as stream:
            stream.truncate(1 << 30)
        just_over = self.write("over.txt", b"#" * EVENTS_FILE_LIMIT + b"\n")
        long_line = self.write("long.txt", b"1.1 " + b"x" * 5000 + b"\n")
        cases = [
            (sparse, "1048576바이트(1 MiB)보다 큽니다"),
            (just_over, "1048576바이트(1 MiB)보다 큽니다"),
            (long_line, ":1:4097: 줄이 4096바이트보다 깁니다"),
        ]
        for events, text in cases:
            with self.subTest(events=os.path.basename(events)):
                result = run_cli(["--events", events, "2024", "2024"], self.folder,
                                 preexec_fn=capped_memory)
                self.assert_refused(result, text)
                self.assertLess(len(result.stderr), 1000)
        # A file just at the limit is read.
        last = b"3.15 ok\n"
        comments = EVENTS_FILE_LIMIT - len(last)
        at_limit = self.write("at.txt", (b"#" * 99 + b"\n") * (comments // 100) +
                              b"#" * (comments % 100 - 1) + b"\n" + last)
        self.assertEqual(os.path.getsize(at_limit), EVENTS_FILE_LIMIT)
        result = run_cli(["--events", at_limit, "2024", "2024"], self.folder)
        self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)

    def test_memory_is_bounded_by_one_file(self):
        # A thousand anniversaries over the whole valid range, a hundred years
        # a file: the events of one file fit the cap, those of all did not.
        if sanitized():
            self.skipTest("a sanitized build cannot run under an address-space cap")
        events = self.write("family.txt", "".join(f"{1 + i % 12}.{1 + i % 30} 이름{i:05d}번\n"
                                                  for i in range(1000)).encode())
        result = run_cli(["--calendar=model", "--threads=2", "--events", events, "--years-per-file", "100", "1",
                          "2298"],
                         self.folder, preexec_fn=lambda: capped_memory(256 << 20))
        self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
        self.assertEqual(len(self.calendars()), 23)

    def test_more_rows_than_the_limit_are_refused_whole(self):
        def rows(count):
            return "".join(f"1.{1 + i % 30} 행사{i}\n" for i in range(count)).encode()
        at = self.write("at.txt", rows(1000))
        over = self.write("over.txt", rows(1001))
        many = self.write("many.txt", rows(1500))
        half = self.write("half.txt", rows(500))
        too_many = "가족 행사는 1000개까지 쓸 수 있습니다"
        cases = [
            (["--events", over], f"{over}:1001:1: {too_many}"),
            (["--events", many], f"{many}:1001:1: {too_many}"),
            (["--events", half, "--events", half, "--event", "하나=1.1"],
             f'--event "하나=1.1": {too_many}'),
            (["--event", "하나=1.1", "--events", at], f"{at}:1000:1: {too_many}"),
        ]
        for options, text in cases:
            with self.subTest(options=options[-2:]):
                result = run_cli([*options, "2024", "2024"], self.folder)
                self.assert_refused(result, text)
        result = run_cli(["--events", half, "--events", half, "2024", "2024"], self.folder)
        self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)

    def test_one_file_of_the_whole_range_is_written_as_a_stream(self):
        # The most anniversaries over the official calendar's whole range in
        # one file of over 100 MB: its events are made and written a year at
        # a time, so that memory stays far below the file's size.
        if sanitized():
            self.skipTest("a sanitized build cannot run under an address-space cap")
        events = self.write("family.txt", "".join(f"{1 + i % 12}.{1 + i % 30} 이름{i:05d}번\n"
                                                  for i in range(1000)).encode())
        cap = 160 << 20
        result = run_cli(["--threads=1", "--events", events, "-o", "full.ics", "1900", "2298"],
                         self.folder, preexec_fn=lambda: capped_memory(cap))
        self.assertEqual(result.returncode, EXIT_WRITTEN, result.stdout + result.stderr)
        self.assertGreater(os.path.getsize(self.path("full.ics")), 100 << 20)

    def test_family_options_without_events_give_the_valid_file(self):
        for content in (b"", b"# only a comment\n\n", b"\xef\xbb\xbf"):
            with self.subTest(content=content):
                events = self.write("events.txt", content)
                result = run_cli(["--events", events, "2024", "2024"], self.folder)
                self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
                # Named as a file of family days, though it holds none.
                calendar = self.read(self.path(file_name(2024, 2024, "_가족")))
                self.assertTrue(calendar.startswith(b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:"))
                self.assertIn(b"\r\nUID:", calendar)
                # Its year rules too: nothing before year 1.
                result = run_cli(["--calendar=model", "--events", events, "--", "-100", "-99"], self.folder)
                self.assertEqual(result.returncode, EXIT_USAGE)
                self.assertIn("iCalendar에는 1년 이전의 날짜가 없어", result.stdout)
                self.assertFalse(os.path.exists(self.path(file_name(-100, -99))))
                os.remove(self.path(file_name(2024, 2024, "_가족")))


class MessageTest(HostileTest):
    def test_outside_text_is_shown_safely(self):
        escape_title = "\x1b]0;PWNED\x07"
        cases = [
            # (arguments, file content or None, what stderr must hold)
            (["--event", f"{escape_title}=99.1"], None, "\\x1b]0;PWNED\\x07"),
            (["--event", f"{escape_title}=1.1"], None, "(\\x1b)가 있습니다 (1번째 글자)"),
            (["--events", "FILE"], b"1.1 ok\n1.2 a\x00b\n", "FILE:2:6: 이름에 쓸 수 없는 문자(\\x00)가 있습니다"),
            (["--events", "FILE"], b"1.1 a\xffb\n", "FILE:1:6: UTF-8 텍스트가 아닙니다"),
            (["--events", "FILE"], b"13.1 " + b"y" * 4000 + b"\n", "FILE:1:1: 월은 1부터 12까지입니다"),
            (["convert", "2024-01-01\x1b[2J"], None, "오늘)가 아닙니다: 2024-01-01\\x1b[2J"),
            (["--bogus\x1b[31m", "2024", "2024"], None, "없는 옵션입니다: --bogus\\x1b[31m"),
        ]
        for arguments, content, text in cases:
            with self.subTest(arguments=arguments, content=content and content[:20]):
                if content is not None:
                    events = self.write("events.txt", content)
                    arguments = [events if a == "FILE" else a for a in arguments]
                    text = text.replace("FILE", events)
                if arguments[0] != "convert":
                    arguments = arguments if "2024" in arguments else [*arguments, "2024", "2024"]
                result = subprocess.run([CLI, *arguments], cwd=self.folder, capture_output=True,
                                        timeout=600, check=False)
                self.assertEqual(result.returncode, EXIT_USAGE)
                stderr = result.stderr.decode("utf-8")
                self.assertIn(text, stderr)
                for control in ("\x1b", "\x07", "\x00"):
                    self.assertNotIn(control, stderr)
                # Long input is cut to an excerpt.
                self.assertLess(len(stderr.splitlines()[0]), 400)
                if content is not None and len(content) > 1000:
                    self.assertIn("…", stderr)

    def test_names_refuse_invisible_and_line_breaking_characters(self):
        refused = ["\x85", "\x9b", "\u2028", "\u2029", "\u202e", "\u2066", "\u2069", "\u200f",
                   "\u061c", "\x7f", "\x0b"]
        for character in refused:
            with self.subTest(character=f"U+{ord(character):04X}"):
                result = run_cli(["--event", f"a{character}b=1.1", "2024", "2024"], self.folder)
                self.assert_refused(result, "이름에 쓸 수 없는 문자(")
                self.assertIn(f"\\u{ord(character):04x}" if ord(character) >= 0x100
                              else f"\\x{ord(character):02x}", result.stderr)
                events = self.write("events.txt", f"1.1 a{character}b\n".encode())
                result = run_cli(["--events", events, "2024", "2024"], self.folder)
                self.assert_refused(result, f"{events}:1:6: 이름에 쓸 수 없는 문자(")
        # Tab, joiners and every script are names.
        events = self.write("events.txt", "1.1 할머니\t생신\n1.2 👨\u200d👩\u200d👧 가족\n1.3 عيد\n".encode())
        result = run_cli(["--events", events, "2024", "2024"], self.folder)
        self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)


class OutputTest(HostileTest):
    def test_failed_standard_output_is_a_failure(self):
        commands = [["convert", "2024-01-01"], ["--help"], ["--version"], ["convert", "--help"],
                    ["2024", "2024"]]

        def closed_stdout():
            os.close(1)

        for arguments in commands:
            for name, stdout, preexec in (("full", "/dev/full", None), ("closed", None, closed_stdout)):
                with self.subTest(arguments=arguments, stdout=name):
                    with open(stdout or os.devnull, "wb") as target:
                        result = subprocess.run([CLI, *arguments], cwd=self.folder, stdout=target,
                                                stderr=subprocess.PIPE, preexec_fn=preexec,
                                                timeout=600, check=False)
                    self.assertEqual(result.returncode, EXIT_NOT_WRITTEN)
                    self.assertIn("moonsheet-cli: 표준 출력에 쓸 수 없습니다".encode(), result.stderr)

    def test_link_is_followed_and_its_file_replaced_in_its_folder(self):
        elsewhere = self.path("elsewhere")
        os.mkdir(elsewhere)
        name = file_name(2024, 2024)
        real = os.path.join(elsewhere, "kept.ics")
        for link_text in (real, os.path.join("elsewhere", "kept.ics")):
            with self.subTest(link=link_text):
                with open(real, "wb") as stream:
                    stream.write(b"an older calendar\n")
                os.chmod(real, 0o640)
                os.symlink(link_text, self.path(name))
                result = run_cli(["2024", "2024"], self.folder)
                self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
                self.assertTrue(os.path.islink(self.path(name)))
                self.assertEqual(os.readlink(self.path(name)), link_text)
                self.assertTrue(self.read(real).startswith(b"BEGIN:VCALENDAR"))
                self.assertEqual(stat.S_IMODE(os.stat(real).st_mode), 0o640)
                self.assertEqual(sorted(os.listdir(self.folder)), sorted(["elsewhere", name]))
                self.assertEqual(os.listdir(elsewhere), ["kept.ics"])
                os.remove(self.path(name))

    def test_superuser_keeps_the_owner_and_drops_special_bits(self):
        if os.geteuid() != 0:
            self.skipTest("giving a file to another user needs the superuser")
        name = file_name(2024, 2024)
        path = self.path(name)
        # Modes that let the superuser write, who is held to the mode bits.
        for owner, group, mode, kept in ((65534, 65534, 0o4666, 0o666), (1234, 5678, 0o3646, 0o646),
                                         (0, 0, 0o1644, 0o644)):
            with self.subTest(owner=owner, mode=oct(mode)):
                with open(path, "wb") as stream:
                    stream.write(b"an older calendar\n")
                os.chown(path, owner, group)
                os.chmod(path, mode)
                result = run_cli(["2024", "2024"], self.folder)
                self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
                status = os.stat(path)
                self.assertTrue(self.read(path).startswith(b"BEGIN:VCALENDAR"))
                self.assertEqual((status.st_uid, status.st_gid), (owner, group))
                self.assertEqual(stat.S_IMODE(status.st_mode), kept)

    def test_killed_run_leaves_nothing_for_the_next(self):
        name = "killed.ics"
        run = subprocess.Popen([CLI, "--calendar=model", "-o", name, "-2085", "2298"], cwd=self.folder,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        temporaries = []
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline and run.poll() is None:
            temporaries = [entry for entry in os.listdir(self.folder) if entry.endswith(".tmp")]
            if temporaries:
                break
            time.sleep(0.01)
        self.assertTrue(temporaries, "no temporary file appeared")
        # The name carries the process id of the run that made it.
        self.assertRegex(temporaries[0], rf"^\.{re.escape(name)}\.{run.pid}\.[0-9]+\.tmp$")
        run.send_signal(signal.SIGKILL)
        self.assertEqual(run.wait(timeout=60), -signal.SIGKILL)
        self.assertEqual(os.listdir(self.folder), temporaries)
        # A temporary file of a live process, and a file of another pattern, stay.
        alive = f".{name}.{os.getpid()}.1.tmp"
        other = ".notes.txt.1.2.tmp"
        for kept in (alive, other):
            self.write(kept, b"x")
        result = run_cli(["-o", name, "2024", "2024"], self.folder)
        self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)
        self.assertEqual(sorted(os.listdir(self.folder)), sorted([name, alive, other]))

    def test_years_per_file_checks_every_target_before_the_first(self):
        for options, suffix in (([], ""), (["--holidays"], "_명절")):
            names = [file_name(year, year, suffix) for year in (2024, 2025, 2026)]
            with self.subTest(options=options):
                for name in names:
                    self.write(name, b"an older calendar\n")
                os.chmod(self.path(names[-1]), 0o444)
                result = run_cli([*options, "--years-per-file", "1", "2024", "2026"], self.folder)
                self.assertEqual(result.returncode, EXIT_NOT_WRITTEN)
                self.assertEqual(result.stdout.splitlines()[-1],
                                 f'"{names[-1]}"파일을 저장할 수 없습니다. 폴더와 권한을 확인해 주세요.')
                for name in names:
                    self.assertEqual(self.read(self.path(name)), b"an older calendar\n", name)
                self.assertEqual(sorted(os.listdir(self.folder)), sorted(names))
                os.chmod(self.path(names[-1]), 0o644)
                for name in names:
                    os.remove(self.path(name))


def lunar_argument(text):
    """음력 YYYY년 [윤]M월 D일 as convert --lunar reads it: YYYY-[윤]MM-DD."""
    match = re.fullmatch(r"음력 (\d{4,})년 (윤?)(\d+)월 (\d+)일", text)
    return f"{match[1]}-{match[2]}{int(match[3]):02d}-{int(match[4]):02d}"


class TargetTest(HostileTest):
    """A file the run writes is never one it reads, and never a special file:
    refused with exit status 2 and a line naming it, nothing written."""

    def snapshot(self):
        """Every entry of the scratch folder, not followed, with its kind and content."""
        entries = {}
        for root, folders, files in os.walk(self.folder):
            for name in folders + files:
                path = os.path.join(root, name)
                status = os.lstat(path)
                content = None
                if stat.S_ISREG(status.st_mode):
                    content = self.read(path)
                elif stat.S_ISLNK(status.st_mode):
                    content = os.readlink(path)
                entries[os.path.relpath(path, self.folder)] = (stat.S_IFMT(status.st_mode), content)
        return entries

    def assert_target_refused(self, arguments, shown, text, program=CLI):
        before = self.snapshot()
        result = subprocess.run([program, *arguments], cwd=self.folder, capture_output=True,
                                text=True, timeout=600, check=False)
        self.assertEqual(result.returncode, EXIT_USAGE, result.stdout + result.stderr)
        self.assertIn(f'"{shown}"{text}', result.stdout)
        self.assertEqual(self.snapshot(), before)

    def test_a_target_that_is_an_input_is_refused(self):
        family = self.write("family.txt", "3.15 생일\n".encode())
        os.link(family, self.path("hard.txt"))
        os.symlink("family.txt", self.path("link.txt"))
        # The program itself, as a copy that runs from here (the official
        # calendar needs no library): a failure overwrites only the copy.
        program = self.path("moonsheet-cli")
        with open(CLI, "rb") as source, open(program, "wb") as copy:
            copy.write(source.read())
        os.chmod(program, 0o755)
        os.symlink("moonsheet-cli", self.path("program-link"))
        generated = file_name(2024, 2024, "_가족")
        os.mkdir(self.path("out"))
        os.symlink(os.path.join("..", "family.txt"), self.path(os.path.join("out", generated)))
        is_input = "파일은 읽어 들이는 파일(행사 파일, 프로그램)과 같은 파일이라 덮어쓸 수 없습니다."
        cases = [
            (["--events", "family.txt", "-o", "family.txt"], "family.txt", CLI),
            (["--events", "family.txt", "--output-file=family.txt"], "family.txt", CLI),
            (["--events", "family.txt", "-o", "hard.txt"], "hard.txt", CLI),
            (["--events", "link.txt", "-o", "hard.txt"], "hard.txt", CLI),
            (["--events", "family.txt", "-o", "link.txt"], "link.txt", CLI),
            (["--events", family, "-o", "./family.txt"], "./family.txt", CLI),
            (["--events", "family.txt", "--output", "out"], generated, CLI),
            (["--event", "생일=3.15", "--events", "link.txt", "-o", "family.txt"], "family.txt", CLI),
            (["-o", program], program, program),
            (["-o", "program-link"], "program-link", program),
        ]
        for options, shown, runner in cases:
            with self.subTest(options=options):
                self.assert_target_refused([*options, "2024", "2024"], shown, is_input, runner)
        # Another file beside them is written as ever.
        result = run_cli(["--events", "link.txt", "-o", "calendar.ics", "2024", "2024"], self.folder)
        self.assertEqual(result.returncode, EXIT_WRITTEN, result.stdout + result.stderr)

    def test_a_target_that_is_no_regular_file_is_refused(self):
        special = []
        if os.geteuid() == 0:
            try:
                # A copy of /dev/null, which a regular file would replace.
                os.mknod(self.path("null"), stat.S_IFCHR | 0o666, os.makedev(1, 3))
                special.append("null")
            except PermissionError as error:
                print(f"no device case: mknod is not allowed here ({error})", file=sys.stderr)
        else:
            print("no device case: mknod needs the superuser", file=sys.stderr)
        os.mkfifo(self.path("pipe"))
        listening = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.addCleanup(listening.close)
        listening.bind(self.path("socket"))
        os.mkdir(self.path("folder"))
        os.mkdir(self.path("e\x1b[31m"))
        special += ["pipe", "socket", "folder"]
        for name in list(special):
            os.symlink(name, self.path(f"link-to-{name}"))
            special.append(f"link-to-{name}")
        not_a_file = "은(는) 일반 파일이 아니라서(장치, 파이프, 소켓, 폴더) 그 자리에 파일을 쓸 수 없습니다."
        cases = [(["-o", name], name) for name in special]
        # A name the command makes, and a path shown safely.
        os.mkdir(self.path("out"))
        os.mkdir(self.path(os.path.join("out", file_name(2024, 2024))))
        cases += [(["--output", "out"], file_name(2024, 2024)),
                  (["-o", "e\x1b[31m"], "e\\x1b[31m")]
        for options, shown in cases:
            with self.subTest(options=options):
                self.assert_target_refused([*options, "2024", "2024"], shown, not_a_file)
        if "null" in special:
            self.assertTrue(stat.S_ISCHR(os.stat(self.path("null")).st_mode))
        # The languages agree.
        result = subprocess.run([CLI, "-o", "pipe", "2024", "2024"], cwd=self.folder,
                                capture_output=True, text=True, timeout=600, check=False,
                                env=dict(os.environ, LC_ALL="en_US.UTF-8"))
        self.assertEqual(result.returncode, EXIT_USAGE, result.stdout + result.stderr)
        self.assertIn('"pipe" is not a regular file', result.stdout)

    def test_the_sweep_removes_only_its_own_targets_temporaries(self):
        gone = subprocess.Popen(["/bin/true"])
        gone.wait()
        own = f".cal.docx.{gone.pid}.42.tmp"
        others = [f".thesis.docx.{gone.pid}.42.tmp", f".xcal.docx.{gone.pid}.42.tmp",
                  f".{file_name(2024, 2024)}.{gone.pid}.42.tmp"]
        for name in [own, *others]:
            self.write(name, b"someone's work\n")
        result = run_cli(["-o", "cal.docx", "2024", "2024"], self.folder)
        self.assertEqual(result.returncode, EXIT_WRITTEN, result.stdout + result.stderr)
        self.assertEqual(sorted(os.listdir(self.folder)), sorted(["cal.docx", *others]))
        for name in others:
            self.assertEqual(self.read(self.path(name)), b"someone's work\n")


class RangeEdgeTest(HostileTest):
    """Each calendar's range is one span of solar days, the same both ways."""

    def convert(self, calendar, *arguments):
        return run_cli(["convert", f"--calendar={calendar}", *arguments], self.folder)

    def test_every_edge_both_ways(self):
        # (calendar, first solar day, last solar day, the range message)
        calendars = [("model", "0001-01-01", "2298-12-31", "모델 음력은 양력 0001-01-01~2298-12-31만 변환합니다."),
                     ("official", "1900-01-01", "2298-12-31",
                      "공식 음력은 양력 1900-01-01~2298-12-31만 변환합니다.")]
        for calendar, first, last, message in calendars:
            for solar in (first, last):
                with self.subTest(calendar=calendar, solar=solar):
                    there = self.convert(calendar, solar)
                    self.assertEqual(there.returncode, EXIT_WRITTEN, there.stderr)
                    lunar = there.stdout.rstrip("\n").split("\t")[1]
                    back = self.convert(calendar, "--lunar", lunar_argument(lunar))
                    self.assertEqual(back.returncode, EXIT_WRITTEN, back.stderr)
                    self.assertEqual(back.stdout, f"{lunar}\t{solar}\n")
            # The day before the first and after the last: refused both ways.
            outside = {"0001-01-01": "0000-12-31", "1900-01-01": "1899-12-31"}[first]
            for solar in (outside, "2299-01-01", "2299-01-31"):
                with self.subTest(calendar=calendar, refused=solar):
                    result = self.convert(calendar, solar)
                    self.assertEqual(result.returncode, EXIT_USAGE)
                    self.assertIn(message, result.stderr)
            first_lunar = lunar_argument(self.convert(calendar, first).stdout.split("\t")[1].strip())
            last_lunar = lunar_argument(self.convert(calendar, last).stdout.split("\t")[1].strip())
            year, month, day = first_lunar.rsplit("-", 2)
            before = f"{year}-{month}-{int(day) - 1:02d}" if int(day) > 1 else None
            year, month, day = last_lunar.rsplit("-", 2)
            after = f"{year}-{month}-{int(day) + 1:02d}"
            for lunar in (before, after, "2298-12-29", "2299-01-01"):
                if lunar is None:
                    continue
                with self.subTest(calendar=calendar, refused_lunar=lunar):
                    result = self.convert(calendar, "--lunar", lunar)
                    self.assertEqual(result.returncode, EXIT_USAGE, result.stdout)
                    self.assertEqual(result.stdout, "")

    def test_published_edges(self):
        cases = [
            (["convert", "--calendar=model", "--lunar", "2298-12-29"], EXIT_USAGE, ""),
            (["convert", "--calendar=model", "2299-01-31"], EXIT_USAGE, ""),
            (["convert", "--calendar=model", "0001-01-01"], EXIT_WRITTEN, "0001-01-01\t음력 0000년 "),
            (["convert", "--lunar", "2298-12-29"], EXIT_USAGE, ""),
            (["convert", "2299-01-31"], EXIT_USAGE, ""),
            (["convert", "0001-01-01"], EXIT_USAGE, ""),  # the default is the official calendar
            (["convert", "--calendar=official", "1900-01-01"], EXIT_WRITTEN,
             "1900-01-01\t음력 1899년 12월 1일\n"),
            (["convert", "--calendar=official", "--lunar", "1899-12-01"], EXIT_WRITTEN,
             "음력 1899년 12월 1일\t1900-01-01\n"),
        ]
        for arguments, status, output in cases:
            with self.subTest(arguments=arguments):
                result = run_cli(arguments, self.folder)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertTrue(result.stdout.startswith(output), result.stdout)

    def test_model_range_message_names_its_range(self):
        for years in (["2299", "2299"], ["--", "-2086", "2298"]):
            with self.subTest(years=years):
                result = run_cli(["--calendar=model", *years], self.folder)
                self.assertEqual(result.returncode, EXIT_NOT_WRITTEN)
                self.assertTrue(result.stdout.startswith("-2085~2298년 사이의 연도만 입력 가능합니다."))
        result = run_cli(["--calendar=model", "--", "-2085", "-2085"], self.folder)
        self.assertEqual(result.returncode, EXIT_WRITTEN, result.stderr)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]])
