# SPDX-License-Identifier: MIT
"""moonsheet-server for the tests, as clients meet it: started on a free port
of 127.0.0.1 (the server takes one and its log names it, so no other program
can take it first) with a state folder of its own; its JSON API called as a
client calls it; and its feeds compared by their events with the files of
moonsheet-cli.

Environment: MOONSHEET_SERVER and MOONSHEET_CLI (the programs)."""

import contextlib
import http.client
import json
import os
import pathlib
import re
import signal
import subprocess
import tempfile
import time

SERVER = os.environ.get("MOONSHEET_SERVER", "")
CLI = os.environ.get("MOONSHEET_CLI", "")
# The server's options that lift its limits per client address, for tests
# whose clients all come from 127.0.0.1.
NO_LIMITS = ("--create-limit", "0", "--create-daily-limit", "0", "--store-daily-bytes", "0")
# How long the server may take to start listening, and to stop after SIGTERM.
START_SECONDS = 30
STOP_SECONDS = 60
# The feed's ETag: its version and its years, "v3-2025-2036", maybe "-gzip".
FEED_ETAG = re.compile(r'^"v[0-9]+-(-?[0-9]+)-(-?[0-9]+)(-gzip)?"$')


class Server:
    """One server; its standard error, the log, goes to server.log in its
    state folder. site: the web page it serves (none by default);
    environment: variables set for it beside the tests' own; umask: the
    file mode mask it starts with (the tests' own by default)."""

    def __init__(self, state, *arguments, site=None, environment=None, umask=-1):
        self.state = str(state)
        self.umask = umask
        self.arguments = list(arguments)
        self.site = site
        self.environment = {**os.environ, **(environment or {})}
        self.log_path = os.path.join(self.state, "server.log")
        self.process = None
        self.port = None
        self.log_offset = 0

    @property
    def base(self):
        return f"http://127.0.0.1:{self.port}"

    def start(self):
        """Starts the server and waits until it listens."""
        self.launch()
        return self.wait_listening()

    def launch(self):
        """Starts the server without waiting for it (several may start at once)."""
        site = os.path.join(self.state, "no-site") if self.site is None else str(self.site)
        with open(self.log_path, "ab") as log:
            self.log_offset = log.tell()
            self.process = subprocess.Popen(
                [SERVER, "--listen", "127.0.0.1:0", "--state", self.state, "--site", site,
                 *self.arguments],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log,
                env=self.environment, umask=self.umask)
        return self

    def wait_listening(self):
        """Waits until the launched server says which port it listens on."""
        deadline = time.monotonic() + START_SECONDS
        while time.monotonic() < deadline:
            with open(self.log_path, "rb") as log:
                log.seek(self.log_offset)
                found = re.search(rb'"event":"listening","port":(\d+)', log.read())
            if found:
                self.port = int(found.group(1))
                return self
            if self.process.poll() is not None:
                raise AssertionError(f"the server ended ({self.process.returncode}): " + self.log())
            time.sleep(0.05)
        raise AssertionError("the server did not start: " + self.log())

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as log:
            return log.read()

    def stop(self):
        """SIGTERM, and the exit status; a server that does not stop in time is
        killed and the test fails."""
        if self.process is None or self.process.poll() is not None:
            return self.process.returncode if self.process else None
        self.process.send_signal(signal.SIGTERM)
        try:
            return self.process.wait(timeout=STOP_SECONDS)
        except subprocess.TimeoutExpired:
            self.kill()
            raise AssertionError("the server did not stop on SIGTERM") from None

    def kill(self):
        self.process.kill()
        self.process.wait(timeout=STOP_SECONDS)

    def connection(self, timeout=60):
        return http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)

    def request(self, method, path, body=None, headers=None, timeout=60):
        """One request on a connection of its own: (status, headers as a dict
        of lowercase names, body bytes). A dict or list body is sent as JSON."""
        headers = dict(headers or {})
        if isinstance(body, (dict, list)):
            body = json.dumps(body, ensure_ascii=False).encode()
            headers.setdefault("Content-Type", "application/json")
        connection = self.connection(timeout)
        try:
            connection.request(method, path, body=body, headers=headers)
            response = connection.getresponse()
            data = response.read()
            return response.status, {k.lower(): v for k, v in response.getheaders()}, data
        finally:
            connection.close()

    def create(self, choices):
        """POSTs the choices; the created calendar's answer."""
        status, _, body = self.request("POST", "/api/calendars", choices)
        if status != 201:
            raise AssertionError(f"create gave {status}: {body[:300]!r}")
        return json.loads(body)

    def replace(self, created, choices, version, headers=None):
        """PUTs the choices over version of the created calendar."""
        all_headers = {"Authorization": "Bearer " + created["editSecret"],
                       "If-Match": f'"v{version}"'}
        all_headers.update(headers or {})
        return self.request("PUT", "/api/calendars/" + created["readId"], choices, all_headers)

    def feed(self, read_id):
        """The feed's bytes and its years (from its ETag, so that they are the
        years the server chose, even across a new year)."""
        status, headers, body = self.request("GET", f"/c/{read_id}.ics")
        if status != 200:
            raise AssertionError(f"the feed answered {status}")
        return body, feed_window(headers["etag"])


@contextlib.contextmanager
def running_server(*arguments, site=None):
    """A started server with its state in a fresh folder, stopped when the
    block ends."""
    with tempfile.TemporaryDirectory() as scratch:
        server = Server(scratch, *arguments, site=site).start()
        try:
            yield server
        finally:
            server.stop()


def feed_window(etag):
    """The first and last year of a feed, from its ETag."""
    found = FEED_ETAG.match(etag)
    if not found:
        raise AssertionError(f"not a feed's ETag: {etag}")
    return int(found.group(1)), int(found.group(2))


def unfolded_lines(content):
    """The content lines of an iCalendar text (str or bytes), continuation
    lines joined, empty lines left out."""
    newline, fold = (b"\r\n", b"\r\n ") if isinstance(content, bytes) else ("\r\n", "\r\n ")
    return [line for line in content.replace(fold, content[:0]).split(newline) if line]


# Lines of an event that may differ: DTSTAMP (the calendar's change time in a
# feed, the run's time in a file).
DTSTAMP = re.compile(rb"^DTSTAMP:[0-9TZ]+$")


def events(content):
    """The events of a calendar (bytes), each a tuple of its lines without
    DTSTAMP, in order."""
    found = []
    current = None
    for line in unfolded_lines(content):
        if line == b"BEGIN:VEVENT":
            current = []
        elif line == b"END:VEVENT":
            found.append(tuple(current))
            current = None
        elif current is not None and not DTSTAMP.match(line):
            current.append(line)
    return found


def cli_file(choices, first, last):
    """moonsheet-cli's file (bytes) for the API's choices over the years: the
    rows in an events file, every option as the server reads it."""
    with tempfile.TemporaryDirectory() as folder:
        rows = pathlib.Path(folder) / "rows.txt"
        rows.write_text("".join(f"{row}\n" for row in choices.get("rows", [])), encoding="utf-8")
        output = pathlib.Path(folder) / "out.ics"
        arguments = [CLI, "--calendar=" + choices.get("calendar", "official"), "--strict",
                     "--events", str(rows), "--output-file", str(output)]
        for key, option in (("holidays", "--holidays"), ("terms", "--terms"),
                            ("markLeap", "--mark-leap")):
            if choices.get(key):
                arguments.append(option)
        for key, option in (("days", "--days"), ("remind", "--remind"),
                            ("remindAt", "--remind-at")):
            if key in choices:
                arguments.append(f"{option}={choices[key]}")
        done = subprocess.run([*arguments, str(first), str(last)], capture_output=True,
                              text=True, timeout=600, check=False)
        if done.returncode != 0:
            raise AssertionError(done.stdout + done.stderr)
        return output.read_bytes()


def cli_events(choices, first, last):
    """The events moonsheet-cli writes for the choices over the years."""
    return events(cli_file(choices, first, last))
