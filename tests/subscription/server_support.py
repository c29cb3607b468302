# SPDX-License-Identifier: MIT
"""moonsheet-server for the subscription tests: started on a free port of
127.0.0.1 with its state in a fresh folder, stopped when the block ends; its
JSON API called as a client calls it; feeds compared by their events with the
files of moonsheet-cli.

Environment: MOONSHEET_SERVER and MOONSHEET_CLI (the programs)."""

import contextlib
import datetime
import http.client
import json
import os
import pathlib
import re
import signal
import socket
import subprocess
import tempfile
import time

# How long the server may take to answer its first request.
START_SECONDS = 30


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Server:
    def __init__(self, port, process, log):
        self.port = port
        self.process = process
        self.log = log
        self.base = f"http://127.0.0.1:{port}"

    def request(self, method, path, body=None, headers=None):
        """(status, headers as a dict with lower-case names, body bytes)."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
        try:
            sent = dict(headers or {})
            data = None
            if body is not None:
                data = json.dumps(body).encode("utf-8")
                sent.setdefault("Content-Type", "application/json")
            connection.request(method, path, body=data, headers=sent)
            response = connection.getresponse()
            return (response.status, {k.lower(): v for k, v in response.getheaders()},
                    response.read())
        finally:
            connection.close()

    def create(self, choices):
        """POSTs the choices; the created calendar's answer and its ETag."""
        status, headers, body = self.request("POST", "/api/calendars", choices)
        if status != 201:
            raise AssertionError(f"creation answered {status}: {body[:300]!r}")
        return json.loads(body), headers.get("etag")

    def replace(self, read_id, secret, etag, choices):
        status, headers, body = self.request(
            "PUT", f"/api/calendars/{read_id}", choices,
            {"Authorization": f"Bearer {secret}", "If-Match": etag})
        if status != 200:
            raise AssertionError(f"replace answered {status}: {body[:300]!r}")
        return headers.get("etag")

    def feed(self, read_id):
        status, _, body = self.request("GET", f"/c/{read_id}.ics")
        if status != 200:
            raise AssertionError(f"the feed answered {status}")
        return body

    def log_text(self):
        return pathlib.Path(self.log).read_text(encoding="utf-8", errors="replace")


@contextlib.contextmanager
def running_server(site=None):
    """moonsheet-server on a free port, its state in a fresh folder; site: the
    web page it serves."""
    with tempfile.TemporaryDirectory() as scratch:
        state = pathlib.Path(scratch) / "state"
        state.mkdir(mode=0o700)
        log = pathlib.Path(scratch) / "server.log"
        port = free_port()
        command = [os.environ["MOONSHEET_SERVER"], "--listen", f"127.0.0.1:{port}",
                   "--state", str(state)]
        if site is not None:
            command += ["--site", str(site)]
        with open(log, "wb") as log_stream:
            process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                       stdout=log_stream, stderr=log_stream)
        server = Server(port, process, log)
        try:
            deadline = time.monotonic() + START_SECONDS
            while True:
                if process.poll() is not None:
                    raise AssertionError(f"the server ended ({process.returncode}): "
                                         + server.log_text())
                try:
                    if server.request("GET", "/readyz")[0] == 200:
                        break
                except OSError:
                    pass
                if time.monotonic() > deadline:
                    raise AssertionError("the server did not answer: " + server.log_text())
                time.sleep(0.05)
            yield server
        finally:
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


# ---- Feeds against moonsheet-cli.

# Lines of an event that may differ: DTSTAMP (the calendar's change time in a
# feed, the run's time in a file).
DTSTAMP = re.compile(rb"^DTSTAMP:[0-9TZ]+$")


def unfolded_lines(content):
    return content.replace(b"\r\n ", b"").split(b"\r\n")


def events(content):
    """The events of a calendar, each a tuple of its lines without DTSTAMP, in order."""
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


def window(today=None):
    """The feed's years: last year through ten years ahead."""
    year = (today or datetime.date.today()).year
    return year - 1, year + 10


def cli_arguments(choices):
    """moonsheet-cli's options for the API's choices; rows go in an events
    file, given as {events}."""
    arguments = [f"--calendar={choices['calendar']}", "--strict"]
    if choices.get("rows"):
        arguments += ["--events", "{events}"]
    for key, option in (("holidays", "--holidays"), ("terms", "--terms"),
                        ("markLeap", "--mark-leap")):
        if choices.get(key):
            arguments.append(option)
    for key in ("days", "remind"):
        if key in choices:
            arguments.append(f"--{key}={choices[key]}")
    return arguments


def cli_events(choices, first, last):
    """The events moonsheet-cli writes for the choices over the years."""
    with tempfile.TemporaryDirectory() as folder:
        events_file = pathlib.Path(folder) / "events.txt"
        events_file.write_text("".join(f"{row}\n" for row in choices.get("rows", [])),
                               encoding="utf-8")
        output = pathlib.Path(folder) / "out"
        output.mkdir()
        command = [os.environ["MOONSHEET_CLI"], "--output", str(output)] + [
            str(events_file) if argument == "{events}" else argument
            for argument in cli_arguments(choices)] + [str(first), str(last)]
        subprocess.run(command, check=True, capture_output=True)
        written = list(output.iterdir())
        assert len(written) == 1, written
        return events(written[0].read_bytes())
