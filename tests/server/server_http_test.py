# SPDX-License-Identifier: MIT
"""moonsheet-server against the HTTP faults an attack found, over loopback
with raw sockets: heads without limit, slow clients, Range, pipelining, lax
parsing, SIGTERM behind trickling clients, the site folder, bodies and media
types, and /metrics. Each case is the fault's own request and the answer
the server must give."""
import json
import os
import signal
import socket
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from server_support import Server  # noqa: E402

# An answer the server gives at once arrives well within this; a server that
# waits instead (for a body, for a trickling client) overruns it.
ANSWER_TIMEOUT = 8
CHOICES = {"rows": ["3.15 아버지 생신"], "holidays": True}


def connect(server, source="127.0.0.1"):
    connection = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    connection.settimeout(ANSWER_TIMEOUT)
    connection.bind((source, 0))
    connection.connect(("127.0.0.1", server.port))
    return connection


def read_answers(connection, count=None):
    """(the answers as (status, headers, body) until the server closes the
    connection or count came, whether the server closed it in time)."""
    data = b""
    answers = []
    closed = False
    try:
        while count is None or len(answers) < count:
            chunk = connection.recv(1 << 16)
            if not chunk:
                closed = True
                break
            data += chunk
            while (end := data.find(b"\r\n\r\n")) >= 0:
                lines = data[:end].decode("latin-1").split("\r\n")
                status = int(lines[0].split(" ")[1])
                headers = {}
                for line in lines[1:]:
                    name, _, value = line.partition(":")
                    headers[name.strip().lower()] = value.strip()
                length = 0 if status in (100, 204, 304) else int(headers.get("content-length", 0))
                if len(data) < end + 4 + length:
                    break
                if status != 100:
                    answers.append((status, headers, data[end + 4:end + 4 + length]))
                data = data[end + 4 + length:]
    except (socket.timeout, TimeoutError):
        pass
    except ConnectionResetError:
        closed = True
    return answers, closed


def exchange(server, data):
    with connect(server) as connection:
        try:
            connection.sendall(data)
        except (BrokenPipeError, ConnectionResetError):
            pass
        return read_answers(connection)


def head(method, path, extra=b"", close=True):
    return (method.encode() + b" " + path.encode() + b" HTTP/1.1\r\nHost: test\r\n" + extra +
            (b"Connection: close\r\n" if close else b""))


def get(path, extra=b"", close=True):
    return head("GET", path, extra, close) + b"\r\n"


def post(extra, body=b""):
    return head("POST", "/api/calendars", extra) + b"\r\n" + body


JSON = b"Content-Type: application/json\r\n"
BODY = json.dumps(CHOICES).encode()


class ServerHttpCase(unittest.TestCase):
    arguments = ()

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.server = Server(self.folder.name, *self.arguments).start()
        self.created = self.server.create(CHOICES)
        self.feed_path = self.created["feed"]

    def tearDown(self):
        self.server.stop()
        self.folder.cleanup()


class FaultTest(ServerHttpCase):
    def test_each_fault_gets_its_answer(self):
        length = b"Content-Length: %d\r\n" % len(BODY)
        chunks = b"".join(b"10000\r\n" + b"a" * 65536 + b"\r\n" for _ in range(17)) + b"0\r\n\r\n"
        # (fault, request, expected statuses)
        cases = [
            ("a head of 1.6 MB", get(self.feed_path, b"".join(
                b"X-%d: %s\r\n" % (i, b"a" * 8000) for i in range(200))), [431]),
            ("101 header lines", get(self.feed_path, b"".join(
                b"X-%d: a\r\n" % i for i in range(99))), [431]),
            ("3 pipelined GETs", get(self.feed_path, close=False) * 2 + get(self.feed_path),
             [200, 200, 200]),
            ("two Content-Length", post(JSON + length + b"Content-Length: 3\r\n", BODY), [400]),
            ("Content-Length with chunked",
             post(JSON + length + b"Transfer-Encoding: chunked\r\n", BODY), [400]),
            ("a line without a colon", get(self.feed_path, b"NoColon\r\n"), [400]),
            ("a folded line", get(self.feed_path, b"X-A: a\r\n b\r\n"), [400]),
            ("a bare LF", get(self.feed_path, b"X-A: a\n"), [400]),
            ("a POST without a length", post(JSON), [411]),
            ("a chunked body over 1 MiB", post(JSON + b"Transfer-Encoding: chunked\r\n", chunks),
             [413]),
            ("APPLICATION/JSON", post(b"Content-Type: APPLICATION/JSON\r\n" + length, BODY),
             [201]),
            ("text/plain", post(b"Content-Type: text/plain\r\n" + length, BODY), [415]),
            ("/metrics from loopback", get("/metrics"), [200]),
        ]
        for name, request, statuses in cases:
            with self.subTest(name):
                answers, closed = exchange(self.server, request)
                self.assertEqual([status for status, _, _ in answers], statuses)
                self.assertTrue(closed, "the server kept the connection open")

    def test_range_is_ignored(self):
        whole = self.server.request("GET", self.feed_path)[2]
        for ranges in (b"bytes=0-9", b"bytes=0-,0-", b"bytes=-5"):
            with self.subTest(ranges):
                answers, _ = exchange(self.server, get(self.feed_path, b"Range: " + ranges + b"\r\n"))
                status, headers, body = answers[0]
                self.assertEqual(status, 200)
                self.assertEqual(body, whole)
                self.assertNotIn("accept-ranges", headers)

    def test_100_pipelined_requests_get_100_answers_in_order(self):
        targets = ["/healthz" if index % 3 else self.feed_path for index in range(100)]
        requests = b"".join(get(target, close=False) for target in targets[:-1])
        with connect(self.server) as connection:
            connection.sendall(requests + get(targets[-1]))
            answers, closed = read_answers(connection)
        self.assertEqual([(status, body == b"ok\n") for status, _, body in answers],
                         [(200, target == "/healthz") for target in targets])
        self.assertTrue(closed)


class SlowClientTest(ServerHttpCase):
    def test_slow_clients_cost_only_their_connections(self):
        # 64 clients sending a header line every 4 s, from addresses of their
        # own, while a normal client fetches the feed.
        slow = [connect(self.server, f"127.0.3.{index + 1}") for index in range(64)]
        try:
            for connection in slow:
                connection.sendall(head("GET", self.feed_path))
            for round_ in range(12):
                if round_ % 4 == 0:
                    for connection in slow:
                        connection.sendall(b"X-Slow: a\r\n")
                status, _, body = self.server.request("GET", self.feed_path,
                                                      timeout=ANSWER_TIMEOUT)
                self.assertEqual(status, 200)
                self.assertIn(b"BEGIN:VCALENDAR", body)
                time.sleep(1)
        finally:
            for connection in slow:
                connection.close()

    def test_sigterm_does_not_wait_on_slow_clients(self):
        slow = [connect(self.server, f"127.0.4.{index + 1}") for index in range(10)]
        try:
            for connection in slow:
                connection.sendall(head("GET", self.feed_path))
            self.server.process.send_signal(signal.SIGTERM)
            # The drain is 10 s; the slow clients hold no request in flight.
            self.assertEqual(self.server.process.wait(timeout=9), 0)
            for connection in slow:
                self.assertEqual(read_answers(connection), ([], True))
        finally:
            for connection in slow:
                connection.close()


class SiteTest(unittest.TestCase):
    def test_the_site_stays_in_its_folder(self):
        with tempfile.TemporaryDirectory() as folder:
            site = os.path.join(folder, "site")
            state = os.path.join(folder, "state")
            os.makedirs(site)
            os.makedirs(state, mode=0o700)
            with open(os.path.join(site, "index.html"), "w", encoding="utf-8") as page:
                page.write("<p>moonsheet</p>")
            os.symlink(state, os.path.join(site, "state"))
            os.symlink(os.path.join(state, "calendars.sqlite3"), os.path.join(site, "db.png"))
            server = Server(state, site=site).start()
            try:
                server.create(CHOICES)
                # (path, status, what the body holds)
                cases = [
                    ("/", 200, b"<p>moonsheet</p>"),
                    ("/index.html", 200, b"<p>moonsheet</p>"),
                    ("/state/calendars.sqlite3", 404, "찾는 페이지가 없습니다".encode()),
                    ("/db.png", 404, "찾는 페이지가 없습니다".encode()),
                    ("/index.html%00.png", 400, None),
                    ("/missing.html", 404, "찾는 페이지가 없습니다".encode()),
                ]
                for path, status, holds in cases:
                    with self.subTest(path):
                        answers, _ = exchange(server, get(path))
                        self.assertEqual(answers[0][0], status)
                        self.assertNotIn(b"SQLite format", answers[0][2])
                        if holds is not None:
                            self.assertIn(holds, answers[0][2])
            finally:
                server.stop()


if __name__ == "__main__":
    unittest.main()
