# SPDX-License-Identifier: MIT
"""Several moonsheet-server instances on one PostgreSQL, as behind a load
balancer: what one instance writes the others serve, conflicts between them
are told as 412, and the faults of a deployment (an instance killed, the
database stopped, instances migrating together) lose no acknowledged write
and never serve a wrong or partial feed.

The database is a scratch cluster (fixtures/scratch-postgresql); the tests
skip with its reason where PostgreSQL cannot run."""
import http.client
import json
import os
import pathlib
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
from server_support import NO_LIMITS, SERVER, Server  # noqa: E402

SCRATCH = os.environ.get("MOONSHEET_SCRATCH_POSTGRESQL", "")
CANNOT_RUN_HERE = 77  # the scratch script's exit status when PostgreSQL cannot run

# The rows of a family; the version of the calendar is written into a name,
# so that a feed shows which version it was made from.
def choices(version):
    return {"calendar": "official", "rows": [f"3.15 아버지 생신 v{version}", "윤4.2/전날 할아버지 제사"],
            "holidays": False, "terms": False, "markLeap": False}


def marker(version):
    return f"생신 v{version}"


class Cluster:
    """The scratch PostgreSQL, started in a temporary folder."""

    def __init__(self):
        self.parent = tempfile.mkdtemp(prefix="moonsheet-pg-")
        # Root runs the cluster as nobody, who must get through this folder.
        os.chmod(self.parent, 0o711)
        self.folder = os.path.join(self.parent, "cluster")
        self.address = None
        self.databases = 0

    def run(self, command):
        return subprocess.run([SCRATCH, command, self.folder], capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, timeout=120)

    def start(self):
        result = self.run("start")
        if result.returncode == CANNOT_RUN_HERE:
            raise unittest.SkipTest(result.stderr.strip())
        if result.returncode != 0:
            raise AssertionError(f"scratch PostgreSQL: {result.stderr.strip()}")
        self.address = result.stdout.strip()

    def stop(self):
        if self.run("stop").returncode != 0:
            raise AssertionError("PostgreSQL did not stop")

    def remove(self):
        self.run("stop")
        shutil.rmtree(self.parent, ignore_errors=True)

    def ask(self, sql, database=None):
        result = subprocess.run(["/usr/bin/psql", "-X", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-c", sql,
                                 database or self.address], capture_output=True, text=True,
                                stdin=subprocess.DEVNULL, timeout=60)
        if result.returncode != 0:
            raise AssertionError(f"psql: {result.stderr.strip()}")
        return result.stdout.strip()

    def new_database(self):
        self.databases += 1
        name = f"shared_{self.databases}"
        self.ask(f"CREATE DATABASE {name}")
        return self.address.rsplit("/", 1)[0] + "/" + name


class Instance(Server):
    """One moonsheet-server with a state folder of its own, sharing the
    database; launched at once, so that several start together."""

    def __init__(self, database, folder):
        super().__init__(tempfile.mkdtemp(dir=folder), "--database", database, *NO_LIMITS)
        self.launch()

    def wait_ready(self, seconds=60):
        self.wait_listening()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError(f"the server ended with {self.process.returncode}: {self.log_text()}")
            try:
                if request(self, "GET", "/readyz")[0] == 200:
                    return
            except OSError:
                pass
            time.sleep(0.05)
        raise AssertionError("the server did not get ready")

    def log_text(self):
        return self.log()[-2000:]

    def database_errors(self):
        """The errors the instance's store met, from its /metrics."""
        _, _, body = request(self, "GET", "/metrics")
        return int(re.search(rb"^moonsheet_database_errors_total ([0-9]+)$", body, re.M).group(1))


def request(instance, method, path, body=None, headers=None, timeout=20):
    """One request on a new connection: (status, headers, body bytes)."""
    return instance.request(method, path, body, headers, timeout)


def create(instance, version=1):
    status, headers, body = request(instance, "POST", "/api/calendars", choices(version))
    if status != 201:
        return status, None
    made = json.loads(body)
    return status, made


def edit_headers(secret, version=None):
    headers = {"Authorization": f"Bearer {secret}"}
    if version is not None:
        headers["If-Match"] = f'"v{version}"'
    return headers


class SharedDatabaseCase(unittest.TestCase):
    """A cluster, a database and the instances started on it; all stopped at the end."""

    def setUp(self):
        if not SERVER or not SCRATCH:
            self.fail("MOONSHEET_SERVER and MOONSHEET_SCRATCH_POSTGRESQL name the programs")
        self.cluster = Cluster()
        self.addCleanup(self.cluster.remove)
        self.cluster.start()
        self.database = self.cluster.new_database()

    def start_instances(self, count, database=None, wait=True):
        started = []
        for _ in range(count):
            started.append(Instance(database or self.database, self.cluster.parent))
            # Stopped before the cluster, also when setUp fails midway.
            self.addCleanup(started[-1].stop)
        if wait:
            for instance in started:
                instance.wait_ready()
        return started

    def assert_feed_at(self, instance, read_id, version):
        """The feed of the version, whole, or 503; never another version, never cut short."""
        status, headers, body = request(instance, "GET", f"/c/{read_id}.ics")
        if status == 503:
            return status
        self.assertEqual(status, 200, body[:200])
        text = body.decode("utf-8")
        self.assertTrue(text.startswith("BEGIN:VCALENDAR\r\n"), text[:80])
        self.assertTrue(text.endswith("END:VCALENDAR\r\n"), text[-80:])
        self.assertIn(marker(version), text)
        return status


class TwoInstancesTest(SharedDatabaseCase):
    def setUp(self):
        super().setUp()
        self.a, self.b = self.start_instances(2)

    def test_created_on_one_is_served_by_the_other_with_the_same_etag(self):
        status, made = create(self.a)
        self.assertEqual(status, 201)
        read_id = made["readId"]
        self.assert_feed_at(self.b, read_id, 1)
        status, headers, body = request(self.b, "GET", f"/api/calendars/{read_id}",
                                        headers=edit_headers(made["editSecret"]))
        self.assertEqual(status, 200)
        self.assertEqual(json.loads(body)["version"], 1)
        self.assertEqual(json.loads(body)["rows"], choices(1)["rows"])
        tags = [request(instance, "GET", f"/c/{read_id}.ics")[1]["etag"] for instance in (self.a, self.b)]
        self.assertEqual(tags[0], tags[1])
        # A cache that holds A's answer revalidates it at B.
        status, _, body = request(self.b, "GET", f"/c/{read_id}.ics", headers={"If-None-Match": tags[0]})
        self.assertEqual(status, 304)
        self.assertEqual(body, b"")

    def test_of_replaces_on_both_at_once_one_wins_and_the_other_gets_412(self):
        for round_number in range(10):
            status, made = create(self.a)
            self.assertEqual(status, 201)
            read_id, secret = made["readId"], made["editSecret"]
            results = {}
            start = threading.Barrier(2)

            def replace(instance, version):
                start.wait()
                results[instance.port] = request(instance, "PUT", f"/api/calendars/{read_id}",
                                                 choices(version), edit_headers(secret, 1))

            threads = [threading.Thread(target=replace, args=(self.a, 2)),
                       threading.Thread(target=replace, args=(self.b, 3))]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join()
            statuses = sorted(result[0] for result in results.values())
            self.assertEqual(statuses, [200, 412], f"round {round_number}")
            winner = 2 if results[self.a.port][0] == 200 else 3
            # Both serve the winner's calendar, at version 2.
            for instance in (self.a, self.b):
                self.assert_feed_at(instance, read_id, winner)
                status, _, body = request(instance, "GET", f"/api/calendars/{read_id}",
                                          headers=edit_headers(secret))
                self.assertEqual(json.loads(body)["version"], 2)

    def test_deleted_on_one_is_empty_and_gone_on_the_other(self):
        status, made = create(self.a)
        self.assertEqual(status, 201)
        read_id, secret = made["readId"], made["editSecret"]
        self.assert_feed_at(self.a, read_id, 1)
        _, before, _ = request(self.a, "GET", f"/c/{read_id}.ics")
        status, _, _ = request(self.b, "DELETE", f"/api/calendars/{read_id}", headers=edit_headers(secret))
        self.assertEqual(status, 200)
        # The other serves the empty calendar the delete kept, as a new version.
        status, after, body = request(self.a, "GET", f"/c/{read_id}.ics",
                                      headers={"If-None-Match": before["etag"]})
        self.assertEqual(status, 200)
        self.assertNotEqual(after["etag"], before["etag"])
        self.assertNotIn(b"BEGIN:VEVENT", body)
        self.assertNotIn(marker(1).encode(), body)
        self.assertEqual(request(self.a, "GET", f"/api/calendars/{read_id}",
                                 headers=edit_headers(secret))[0], 410)
        self.assertEqual(request(self.a, "PUT", f"/api/calendars/{read_id}", choices(2),
                                 edit_headers(secret, 1))[0], 410)


class Clients:
    """Clients that create, edit and read calendars in a loop through the
    instances in turn, as a load balancer spreads them, and remember every
    acknowledged write."""

    def __init__(self, case, instances, count=4):
        self.case = case
        self.instances = instances
        self.running = True
        self.lock = threading.Lock()
        # read id -> [secret, acknowledged version, version that may also be stored]
        self.calendars = {}
        self.statuses = {}
        self.problems = []
        self.threads = [threading.Thread(target=self.loop, args=(number,)) for number in range(count)]
        for thread in self.threads:
            thread.start()

    def count(self, status):
        with self.lock:
            self.statuses[status] = self.statuses.get(status, 0) + 1

    def loop(self, number):
        turn = number
        mine = []
        while self.running:
            turn += 1
            instance = self.instances[turn % len(self.instances)]
            try:
                self.step(instance, mine, turn)
            except (OSError, http.client.HTTPException):
                # An instance that is gone: the balancer tries the next.
                self.count("no answer")
            except AssertionError as problem:
                with self.lock:
                    if len(self.problems) < 20:
                        self.problems.append(str(problem))

    def step(self, instance, mine, turn):
        if not mine or turn % 3 == 0:
            status, made = create(instance)
            self.count(status)
            if status == 201:
                with self.lock:
                    self.calendars[made["readId"]] = [made["editSecret"], 1, None]
                mine.append(made["readId"])
            elif status != 503:
                raise AssertionError(f"create gave {status}")
            return
        read_id = random.choice(mine)
        with self.lock:
            secret, version, maybe = self.calendars[read_id]
        if turn % 3 == 1 and maybe is None:
            try:
                status, _, body = request(instance, "PUT", f"/api/calendars/{read_id}", choices(version + 1),
                                          edit_headers(secret, version))
            except (OSError, http.client.HTTPException):
                # The instance died with the request: it may have committed
                # before it went, so either version may stand.
                with self.lock:
                    self.calendars[read_id][2] = version + 1
                raise
            self.count(status)
            with self.lock:
                if status == 200:
                    if json.loads(body)["version"] != version + 1:
                        raise AssertionError(f"replace gave version {body!r}, not {version + 1}")
                    self.calendars[read_id][1] = version + 1
                elif status == 503:
                    # Perhaps committed before the answer was lost: this
                    # calendar is no longer edited, and either version may stand.
                    self.calendars[read_id][2] = version + 1
                else:
                    raise AssertionError(f"replace gave {status}")
            return
        status, _, body = request(instance, "GET", f"/c/{read_id}.ics")
        self.count(status)
        if status == 503:
            return
        if status != 200:
            raise AssertionError(f"an acknowledged calendar's feed gave {status}")
        text = body.decode("utf-8")
        if not (text.startswith("BEGIN:VCALENDAR\r\n") and text.endswith("END:VCALENDAR\r\n")):
            raise AssertionError("a partial feed")
        # The acknowledged version, or one written since whose answer was lost;
        # never an older one.
        if marker(version) not in text and (maybe is None or marker(maybe) not in text):
            raise AssertionError(f"a feed without version {version}")

    def stop(self):
        self.running = False
        for thread in self.threads:
            thread.join()
        self.case.assertEqual(self.problems, [])

    def acknowledged(self):
        with self.lock:
            return {key: list(value) for key, value in self.calendars.items()}

    def assert_all_there(self, instance):
        calendars = self.acknowledged()
        self.case.assertGreater(len(calendars), 0)
        for read_id, (secret, version, maybe) in calendars.items():
            status, _, body = request(instance, "GET", f"/api/calendars/{read_id}", headers=edit_headers(secret))
            self.case.assertEqual(status, 200, read_id)
            stored = json.loads(body)["version"]
            self.case.assertIn(stored, {version, maybe}, read_id)
            self.case.assertEqual(json.loads(body)["rows"], choices(stored)["rows"])


def wait_for(predicate, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.1)
    return False


class FaultTest(SharedDatabaseCase):
    def test_killed_instance_leaves_the_other_serving_and_loses_nothing(self):
        a, b = self.start_instances(2)
        # Enough clients that writes share transactions (group commit) when
        # the instance is killed.
        clients = Clients(self, [a, b], count=12)
        time.sleep(3)
        a.process.kill()  # kill -9
        a.process.wait()
        before = clients.acknowledged()
        time.sleep(3)
        clients.stop()
        after = clients.acknowledged()
        # B went on creating and editing alone.
        self.assertGreater(len(after), len(before))
        self.assertNotIn(500, clients.statuses)
        self.assertNotIn(503, clients.statuses)
        clients.assert_all_there(b)

    def test_database_stopped_and_started_gives_503_then_resumes_with_every_write(self):
        a, b = self.start_instances(2)
        clients = Clients(self, [a, b])
        time.sleep(3)
        self.cluster.stop()
        time.sleep(3)
        away = dict(clients.statuses)
        for instance in (a, b):
            self.assertEqual(request(instance, "GET", "/readyz")[0], 503, "the write probe fails")
        self.cluster.start()
        # Service resumes by itself: creations succeed again through both.
        for instance in (a, b):
            self.assertTrue(wait_for(lambda: create(instance)[0] == 201, 30))
        time.sleep(2)
        clients.stop()
        self.assertGreater(away.get(503, 0), 0, clients.statuses)
        self.assertNotIn(500, clients.statuses)
        self.assertNotIn("no answer", clients.statuses)
        for instance in (a, b):
            self.assertEqual(request(instance, "GET", "/readyz")[0], 200)
            self.assertGreater(instance.database_errors(), 0, "the store counted its errors")
        clients.assert_all_there(a)
        clients.assert_all_there(b)

    def test_instances_starting_together_migrate_a_new_database_once(self):
        for round_number in range(3):
            database = self.cluster.new_database()
            started = self.start_instances(3, database, wait=False)
            for instance in started:
                instance.wait_ready()
            applied = self.cluster.ask("SELECT count(*), count(DISTINCT version), max(version)"
                                       " FROM schema_migrations", database)
            count, distinct, latest = applied.split("|")
            self.assertEqual(count, distinct, f"round {round_number}")
            self.assertEqual(count, latest)
            status, made = create(started[0])
            self.assertEqual(status, 201)
            self.assert_feed_at(started[2], made["readId"], 1)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]])
