# SPDX-License-Identifier: MIT
"""Starts moonsheet-server (path in MOONSHEET_SERVER) on a free port of
127.0.0.1 with its own state folder, and talks to it as clients do."""
import http.client
import json
import os
import re
import signal
import subprocess
import time

SERVER = os.environ["MOONSHEET_SERVER"]
START_TIMEOUT = 30


class Server:
    """One running server; its standard error (the log) goes to a file."""

    def __init__(self, state, *arguments):
        self.state = state
        self.arguments = list(arguments)
        self.log_path = os.path.join(state, "server.log")
        self.process = None
        self.port = None

    def start(self):
        with open(self.log_path, "ab") as log:
            offset = log.tell()
            self.process = subprocess.Popen(
                [SERVER, "--listen", "127.0.0.1:0", "--state", self.state,
                 "--site", os.path.join(self.state, "no-site"), *self.arguments],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log)
        deadline = time.monotonic() + START_TIMEOUT
        while time.monotonic() < deadline:
            with open(self.log_path, "rb") as log:
                log.seek(offset)
                found = re.search(rb'"event":"listening","port":(\d+)', log.read())
            if found:
                self.port = int(found.group(1))
                return self
            if self.process.poll() is not None:
                raise AssertionError("the server ended: " + self.log())
            time.sleep(0.05)
        raise AssertionError("the server did not start: " + self.log())

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as log:
            return log.read()

    def stop(self):
        """SIGTERM, and the exit status."""
        if self.process is None or self.process.poll() is not None:
            return self.process.returncode if self.process else None
        self.process.send_signal(signal.SIGTERM)
        return self.process.wait(timeout=60)

    def kill(self):
        self.process.kill()
        self.process.wait(timeout=60)

    def connection(self, timeout=60):
        return http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)

    def request(self, method, path, body=None, headers=None):
        """(status, headers as a dict of lowercase names, body bytes)."""
        headers = dict(headers or {})
        if isinstance(body, (dict, list)):
            body = json.dumps(body, ensure_ascii=False).encode()
            headers.setdefault("Content-Type", "application/json")
        connection = self.connection()
        try:
            connection.request(method, path, body=body, headers=headers)
            response = connection.getresponse()
            data = response.read()
            return response.status, {k.lower(): v for k, v in response.getheaders()}, data
        finally:
            connection.close()

    def create(self, choices):
        status, headers, body = self.request("POST", "/api/calendars", choices)
        if status != 201:
            raise AssertionError(f"create gave {status}: {body!r}")
        return json.loads(body)

    def replace(self, created, choices, version, headers=None):
        all_headers = {"Authorization": "Bearer " + created["editSecret"],
                       "If-Match": f'"v{version}"'}
        all_headers.update(headers or {})
        return self.request("PUT", "/api/calendars/" + created["readId"], choices, all_headers)


def unfolded_lines(text):
    """The content lines of an iCalendar text, continuation lines joined."""
    lines = []
    for line in text.split("\r\n"):
        if line.startswith(" ") and lines:
            lines[-1] += line[1:]
        elif line:
            lines.append(line)
    return lines
