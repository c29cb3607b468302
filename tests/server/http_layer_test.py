# SPDX-License-Identifier: MIT
"""The HTTP layer as misbehaving clients meet it, over loopback: a strict
reading of the head, limits on every part of a request, deadlines on every
stage, caps on connections, a bounded work pool, answers in order, a drain on
SIGTERM and a static site that stays in its folder. The server is
http_layer_server (path in HTTP_LAYER_SERVER), a small program on the layer
alone; every connection goes to 127.0.0.0/8."""
import os
import re
import resource
import selectors
import signal
import socket
import subprocess
import tempfile
import time
import unittest

SERVER = os.environ["HTTP_LAYER_SERVER"]
START_TIMEOUT = 30
# Generous: an answer the layer gives at once arrives well within it, and a
# server that waits instead (for a body, a trickling client) overruns it.
ANSWER_TIMEOUT = 8
FEED_BYTES = bytes(range(256)) * 1024  # 256 KiB, every byte value


def raise_descriptor_limit():
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    return hard


class LayerServer:
    def __init__(self, folder, *arguments):
        self.folder = folder
        self.log_path = os.path.join(folder, "server.log")
        feed = os.path.join(folder, "feed.ics")
        with open(feed, "wb") as out:
            out.write(FEED_BYTES)
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(
                [SERVER, "--listen", "127.0.0.1:0", "--feed", feed, *arguments],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log)
        deadline = time.monotonic() + START_TIMEOUT
        while time.monotonic() < deadline:
            with open(self.log_path, "rb") as log:
                found = re.search(rb'"event":"listening","port":(\d+)', log.read())
            if found:
                self.port = int(found.group(1))
                return
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        raise AssertionError("the server did not start")

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        return self.process.wait(timeout=60)

    def rss_kib(self):
        with open(f"/proc/{self.process.pid}/status", encoding="ascii") as status:
            return int(re.search(r"VmRSS:\s+(\d+)", status.read()).group(1))

    def connect(self, source="127.0.0.1", timeout=ANSWER_TIMEOUT):
        connection = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        connection.settimeout(timeout)
        connection.bind((source, 0))
        connection.connect(("127.0.0.1", self.port))
        return connection


def read_answers(connection, count=None, heads=0):
    """Every answer until the server closes the connection (or count of them):
    a list of (status, headers as a dict of lowercase names, body), and
    whether the server closed it before ANSWER_TIMEOUT. The first heads
    answers are to HEAD requests, which carry no body."""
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
            while True:
                end = data.find(b"\r\n\r\n")
                if end < 0:
                    break
                lines = data[:end].decode("latin-1").split("\r\n")
                status = int(lines[0].split(" ")[1])
                headers = {}
                for line in lines[1:]:
                    name, _, value = line.partition(":")
                    headers[name.strip().lower()] = value.strip()
                bodiless = status in (100, 204, 304) or len(answers) < heads
                length = 0 if bodiless else int(headers.get("content-length", 0))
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
    with server.connect() as connection:
        try:
            connection.sendall(data)
        except (BrokenPipeError, ConnectionResetError):
            pass
        return read_answers(connection)


def get(path, extra=b"", close=True):
    return (b"GET " + path.encode() + b" HTTP/1.1\r\nHost: test\r\n" + extra +
            (b"Connection: close\r\n" if close else b"") + b"\r\n")


def post(headers, body=b"", path="/echo"):
    return (b"POST " + path.encode() + b" HTTP/1.1\r\nHost: test\r\n" + headers +
            b"Connection: close\r\n\r\n" + body)


JSON = b"Content-Type: application/json\r\n"


class LayerTestCase(unittest.TestCase):
    arguments = ()

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.server = LayerServer(self.folder.name, *self.arguments)

    def tearDown(self):
        self.server.stop()
        self.folder.cleanup()


class RequestTest(LayerTestCase):
    def test_each_request_is_read_strictly(self):
        header_lines = lambda count: b"".join(b"X-%d: a\r\n" % i for i in range(count))
        chunked = lambda size: (b"Transfer-Encoding: chunked\r\n" + JSON, b"".join(
            b"%x\r\n%s\r\n" % (len(piece), piece)
            for piece in [b"a" * 65536] * (size // 65536)) + b"0\r\n\r\n")
        big_chunked = chunked((1 << 20) + 65536)
        small_chunked = chunked(65536 * 4)
        # (case, request, expected statuses)
        cases = [
            ("a head of 1.6 MB", get("/feed.ics", b"".join(
                b"X-%d: %s\r\n" % (i, b"a" * 8000) for i in range(200))), [431]),
            ("101 header lines", get("/feed.ics", header_lines(99)), [431]),
            ("100 header lines", get("/feed.ics", header_lines(98)), [200]),
            ("a request line of 9 KiB", get("/" + "a" * 9216), [414]),
            ("two different lengths", post(JSON + b"Content-Length: 2\r\nContent-Length: 4\r\n",
                                           b"{}{}"), [400]),
            ("the same length twice", post(JSON + b"Content-Length: 2\r\nContent-Length: 2\r\n",
                                           b"{}"), [400]),
            ("a length and chunked", post(
                JSON + b"Content-Length: 7\r\nTransfer-Encoding: chunked\r\n",
                b"2\r\n{}\r\n0\r\n\r\n"), [400]),
            ("a coding other than chunked", post(
                JSON + b"Transfer-Encoding: gzip, chunked\r\n", b"2\r\n{}\r\n0\r\n\r\n"), [501]),
            ("a line without a colon", get("/feed.ics", b"NoColon\r\n"), [400]),
            ("a folded line", get("/feed.ics", b"X-A: a\r\n  folded\r\n"), [400]),
            ("a line folded with a tab", get("/feed.ics", b"X-A: a\r\n\tfolded\r\n"), [400]),
            ("bare LF throughout", b"GET /feed.ics HTTP/1.1\nHost: test\nConnection: close\n\n",
             [400]),
            ("one bare LF", b"GET /feed.ics HTTP/1.1\r\nHost: test\nConnection: close\r\n\r\n",
             [400]),
            ("a blank before the colon", get("/feed.ics", b"X-A : a\r\n"), [400]),
            ("no Host in HTTP/1.1", b"GET /feed.ics HTTP/1.1\r\nConnection: close\r\n\r\n", [400]),
            ("HTTP/2.0 in a request line", b"GET /feed.ics HTTP/2.0\r\nHost: t\r\n\r\n", [400]),
            ("HTTP/1.0 without keep-alive", b"GET /feed.ics HTTP/1.0\r\n\r\n", [200]),
            ("a close in the middle of a pipeline",
             get("/feed.ics", close=False) + get("/feed.ics") + get("/feed.ics"), [200, 200]),
            ("a POST without a length", post(JSON), [411]),
            ("a PUT without a length",
             b"PUT /echo HTTP/1.1\r\nHost: t\r\n" + JSON + b"Connection: close\r\n\r\n", [411]),
            ("a length over the limit", post(JSON + b"Content-Length: 1048577\r\n"), [413]),
            ("a chunked body over the limit", post(*big_chunked), [413]),
            ("a chunked body within it", post(*small_chunked), [200]),
            ("a media type in capitals",
             post(b"Content-Type: APPLICATION/JSON\r\nContent-Length: 2\r\n", b"{}"), [200]),
            ("another media type", post(b"Content-Type: text/plain\r\nContent-Length: 2\r\n",
                                        b"{}"), [415]),
            ("an expectation not known", post(JSON + b"Expect: magic\r\nContent-Length: 2\r\n",
                                              b"{}"), [417]),
        ]
        for name, request, statuses in cases:
            with self.subTest(name):
                answers, closed = exchange(self.server, request)
                self.assertEqual([status for status, _, _ in answers], statuses)
                self.assertTrue(closed, "the server kept the connection open")

    def test_range_is_ignored(self):
        for header in (b"Range: bytes=0-9\r\n", b"Range: bytes=0-,0-\r\n",
                       b"Range: bytes=-5\r\n"):
            with self.subTest(header):
                answers, _ = exchange(self.server, get("/feed.ics", header))
                self.assertEqual(len(answers), 1)
                status, headers, body = answers[0]
                self.assertEqual(status, 200)
                self.assertEqual(body, FEED_BYTES)
                self.assertNotIn("accept-ranges", headers)
                self.assertNotIn("content-range", headers)

    def test_a_head_answer_has_the_length_and_no_body(self):
        with self.server.connect() as connection:
            connection.sendall(b"HEAD /feed.ics HTTP/1.1\r\nHost: t\r\n\r\n" + get("/feed.ics"))
            answers, closed = read_answers(connection, heads=1)
        self.assertEqual([(status, len(body)) for status, _, body in answers],
                         [(200, 0), (200, len(FEED_BYTES))])
        self.assertEqual(answers[0][1]["content-length"], str(len(FEED_BYTES)))
        self.assertTrue(closed)

    def test_a_client_that_expects_100_continue_gets_it(self):
        with self.server.connect() as connection:
            connection.sendall(b"POST /echo HTTP/1.1\r\nHost: t\r\n" + JSON +
                               b"Expect: 100-continue\r\nContent-Length: 2\r\n\r\n")
            self.assertTrue(connection.recv(100).startswith(b"HTTP/1.1 100 Continue\r\n\r\n"))
            connection.sendall(b"{}")
            answers, _ = read_answers(connection, 1)
        self.assertEqual(answers[0][2], b'{"bytes":2}')


class KeepAliveTest(LayerTestCase):
    def test_pipelined_requests_get_one_answer_each_in_order(self):
        targets = [f"/slow?ms={index % 3}&n={index}" for index in range(100)]
        requests = b"".join(get(target, close=False) for target in targets[:-1])
        requests += get(targets[-1])
        with self.server.connect() as connection:
            connection.sendall(requests)
            answers, closed = read_answers(connection)
        self.assertEqual([body.decode() for _, _, body in answers], targets)
        self.assertTrue(closed)

    def test_a_kept_alive_connection_serves_requests_one_after_another(self):
        with self.server.connect() as connection:
            for index in range(20):
                connection.sendall(get(f"/slow?ms=0&n={index}", close=False))
                answers, _ = read_answers(connection, 1)
                self.assertEqual(answers[0][2], f"/slow?ms=0&n={index}".encode())
                self.assertNotIn("connection", answers[0][1])


class DeadlineTest(LayerTestCase):
    arguments = ("--header-seconds", "1", "--body-seconds", "1", "--idle-seconds", "1")

    def test_every_stage_has_a_deadline(self):
        # (case, what is sent before the client goes quiet, the answer)
        cases = [
            ("a connection that says nothing", b"", []),
            ("half a head", b"GET /feed.ics HTTP/1.1\r\nHost: t\r\n", [408]),
            ("half a body", b"POST /echo HTTP/1.1\r\nHost: t\r\n" + JSON +
             b"Content-Length: 10\r\n\r\n{}", [408]),
            ("a kept-alive connection after its answer", get("/feed.ics", close=False), [200]),
        ]
        for name, sent, statuses in cases:
            with self.subTest(name), self.server.connect() as connection:
                connection.sendall(sent)
                answers, closed = read_answers(connection)
                self.assertEqual([status for status, _, _ in answers], statuses)
                self.assertTrue(closed, "the deadline did not close the connection")

    def test_a_trickling_head_is_cut_at_its_deadline(self):
        # One byte every 0.2 s would go on for 20 s; the head's deadline is 1 s
        # in all, however often bytes come.
        head = b"GET /feed.ics HTTP/1.1\r\nHost: t\r\n" + b"X-Slow: " + b"a" * 100
        with self.server.connect() as connection:
            started = time.monotonic()
            closed = False
            for byte in head:
                try:
                    connection.sendall(bytes([byte]))
                except (BrokenPipeError, ConnectionResetError):
                    closed = True
                    break
                time.sleep(0.2)
            if not closed:
                _, closed = read_answers(connection)
            self.assertTrue(closed)
            self.assertLess(time.monotonic() - started, 15)


class CapacityTest(LayerTestCase):
    arguments = ("--per-address", "4", "--connections", "6", "--pool-threads", "1",
                 "--queue", "1")

    def test_connections_are_capped_per_address_and_in_total(self):
        held = [self.server.connect() for _ in range(4)]
        try:
            # The fifth from the same address is refused at once, with 503.
            answers, closed = read_answers(self.server.connect())
            self.assertEqual([status for status, _, _ in answers], [503])
            self.assertTrue(closed)
            # Another address still gets in, up to the total.
            held += [self.server.connect("127.0.0.2"), self.server.connect("127.0.0.3")]
            for connection in held[4:]:
                connection.sendall(get("/feed.ics", close=False))
                answers, _ = read_answers(connection, 1)
                self.assertEqual(answers[0][0], 200)
            answers, closed = read_answers(self.server.connect("127.0.0.4"))
            self.assertEqual([status for status, _, _ in answers], [503])
            # A connection that closes gives its place back.
            held.pop(0).close()
            deadline = time.monotonic() + ANSWER_TIMEOUT
            while True:
                with self.server.connect() as connection:
                    connection.sendall(get("/feed.ics"))
                    answers, _ = read_answers(connection)
                if answers[0][0] == 200 or time.monotonic() > deadline:
                    break
                time.sleep(0.05)
            self.assertEqual(answers[0][0], 200)
        finally:
            for connection in held:
                connection.close()

    def test_a_full_work_queue_answers_503_at_once(self):
        # One thread and a queue of one: of three slow requests sent at once,
        # at least one is refused, and that refusal comes first, long before
        # the slow ones end.
        connections = [self.server.connect(f"127.0.0.{index + 10}") for index in range(3)]
        try:
            for connection in connections:
                connection.sendall(get("/slow?ms=3000"))
            selector = selectors.DefaultSelector()
            for connection in connections:
                selector.register(connection, selectors.EVENT_READ)
            first = selector.select(timeout=ANSWER_TIMEOUT)
            self.assertTrue(first)
            answers, _ = read_answers(first[0][0].fileobj, 1)
            self.assertEqual(answers[0][0], 503)
            self.assertEqual(answers[0][1]["retry-after"], "1")
            selector.close()
        finally:
            for connection in connections:
                connection.close()


class ShutdownTest(unittest.TestCase):
    def run_shutdown(self, slow_ms, drain_seconds):
        with tempfile.TemporaryDirectory() as folder:
            server = LayerServer(folder, "--drain-seconds", str(drain_seconds))
            try:
                tricklers = [server.connect(f"127.0.1.{index + 1}") for index in range(10)]
                for connection in tricklers:
                    connection.sendall(b"GET /feed.ics HTTP/1.1\r\n")
                working = server.connect()
                working.sendall(get(f"/slow?ms={slow_ms}"))
                time.sleep(0.3)  # the slow request is in the pool
                server.process.send_signal(signal.SIGTERM)
                started = time.monotonic()
                status = server.process.wait(timeout=60)
                took = time.monotonic() - started
                answers, _ = read_answers(working)
                for connection in tricklers:
                    self.assertEqual(read_answers(connection), ([], True))
                    connection.close()
                with self.assertRaises(ConnectionRefusedError):
                    server.connect()
                return status, took, answers
            finally:
                if server.process.poll() is None:
                    server.process.kill()

    def test_sigterm_drains_the_requests_in_flight(self):
        status, took, answers = self.run_shutdown(slow_ms=1000, drain_seconds=10)
        self.assertEqual(status, 0)
        self.assertEqual([status for status, _, _ in answers], [200])
        self.assertLess(took, 10)  # it did not wait for the tricklers

    def test_sigterm_stops_waiting_at_the_drain_deadline(self):
        status, took, answers = self.run_shutdown(slow_ms=10000, drain_seconds=1)
        self.assertEqual(status, 0)
        self.assertEqual(answers, [])
        self.assertLess(took, 9)  # long before the slow request would end


class SiteTest(unittest.TestCase):
    def test_the_site_stays_in_its_folder(self):
        with tempfile.TemporaryDirectory() as folder:
            site = os.path.join(folder, "site")
            secret = os.path.join(folder, "secret.txt")
            os.makedirs(os.path.join(site, "sub"))
            for path, text in ((os.path.join(site, "index.html"), "<p>page</p>"),
                               (os.path.join(site, "sub", "app.js"), "run()"),
                               (secret, "calendars")):
                with open(path, "w", encoding="utf-8") as out:
                    out.write(text)
            os.symlink(secret, os.path.join(site, "out.txt"))
            os.symlink("../secret.txt", os.path.join(site, "sub", "up.txt"))
            os.symlink(folder, os.path.join(site, "parent"))
            os.symlink("sub/app.js", os.path.join(site, "inside.js"))
            server = LayerServer(folder, "--site", site)
            try:
                # (path, status, body, type)
                cases = [
                    ("/", 200, b"<p>page</p>", "text/html; charset=utf-8"),
                    ("/sub/app.js", 200, b"run()", "text/javascript; charset=utf-8"),
                    ("/inside.js", 200, b"run()", "text/javascript; charset=utf-8"),
                    ("/out.txt", 404, None, None),
                    ("/sub/up.txt", 404, None, None),
                    ("/parent/secret.txt", 404, None, None),
                    ("/../secret.txt", 404, None, None),
                    ("/sub/../../secret.txt", 404, None, None),
                    ("/%2e%2e/secret.txt", 404, None, None),
                    ("/index.html%00.png", 400, None, None),
                    ("/index.html%00", 400, None, None),
                    ("/%zz", 400, None, None),
                    ("/missing.html", 404, "찾는 페이지가 없습니다\n".encode(), None),
                ]
                for path, status, body, kind in cases:
                    with self.subTest(path):
                        answers, _ = exchange(server, get(path))
                        self.assertEqual(answers[0][0], status)
                        self.assertNotIn(b"calendars", answers[0][2])
                        if body is not None:
                            self.assertEqual(answers[0][2], body)
                        if kind is not None:
                            self.assertEqual(answers[0][1]["content-type"], kind)
            finally:
                server.stop()


class LoadTest(unittest.TestCase):
    """Slow and idle clients by the thousand beside one normal client; sized
    for CI by default, to the full figures with HTTP_LAYER_FULL=1."""

    def test_slow_and_idle_clients_cost_only_their_connections(self):
        full = os.environ.get("HTTP_LAYER_FULL") == "1"
        trickling, idle = (2000, 10000) if full else (300, 1000)
        limit = raise_descriptor_limit()
        if limit < trickling + idle + 200:
            trickling, idle = (limit - 200) // 6, (limit - 200) * 5 // 6 - 100
        with tempfile.TemporaryDirectory() as folder:
            server = LayerServer(folder, "--connections", str(trickling + idle + 100))
            opened = []
            try:
                sources = (f"127.{2 + n // 65536}.{n // 256 % 256}.{n % 256 + 1}"
                           for n in range(10 ** 6) if n % 256 != 255)
                # Each address holds 25 connections, under the cap of 32.
                addresses = [next(sources) for _ in range((trickling + idle) // 25 + 1)]
                # Each idle connection has had one small answer and is kept alive.
                for index in range(idle):
                    connection = server.connect(addresses[index // 25])
                    connection.sendall(get("/slow?ms=0", close=False))
                    opened.append(connection)
                for connection in opened:
                    answers, _ = read_answers(connection, 1)
                    self.assertEqual([status for status, _, _ in answers], [200])
                tricklers = []
                for index in range(idle, idle + trickling):
                    connection = server.connect(addresses[index // 25])
                    connection.sendall(b"GET /feed.ics HTTP/1.1\r\nHost: t\r\n")
                    tricklers.append(connection)
                opened += tricklers
                latencies = []
                timeouts = 0
                with server.connect("127.0.0.1") as normal:
                    for round_ in range(200):
                        if round_ % 20 == 0:
                            for connection in tricklers:
                                try:
                                    connection.sendall(b"X-T: a\r\n")
                                except OSError:
                                    pass  # the head's deadline closed it
                        started = time.monotonic()
                        normal.sendall(get("/feed.ics", close=False))
                        answers, _ = read_answers(normal, 1)
                        if not answers:
                            timeouts += 1
                            break
                        self.assertEqual(answers[0][2], FEED_BYTES)
                        latencies.append(time.monotonic() - started)
                rss = server.rss_kib()
                latencies.sort()
                print(f"{trickling} trickling, {idle} idle: normal client p99 "
                      f"{latencies[int(len(latencies) * 0.99) - 1] * 1000:.1f} ms, "
                      f"RSS {rss // 1024} MiB")
                self.assertEqual(timeouts, 0)
                self.assertLess(rss, 300 * 1024)
            finally:
                for connection in opened:
                    connection.close()
                server.stop()

    def test_oversized_heads_leave_memory_as_it_was(self):
        with tempfile.TemporaryDirectory() as folder:
            server = LayerServer(folder)
            try:
                line = b"X-Big: " + b"a" * 8000 + b"\r\n"
                for source in range(4):
                    with server.connect(f"127.0.2.{source + 1}") as connection:
                        connection.sendall(b"GET /feed.ics HTTP/1.1\r\nHost: t\r\n")
                        sent = 0
                        try:
                            while sent < 50 * (1 << 20):
                                connection.sendall(line * 64)
                                sent += len(line) * 64
                        except (BrokenPipeError, ConnectionResetError):
                            pass
                        answers, _ = read_answers(connection)
                        # The answer, when the reset did not overtake it.
                        self.assertIn([status for status, _, _ in answers], ([], [431]))
                        self.assertLess(sent, 50 * (1 << 20), "the server read it all")
                rss = server.rss_kib()
                self.assertLess(rss, 100 * 1024)
            finally:
                server.stop()


if __name__ == "__main__":
    unittest.main()
