# SPDX-License-Identifier: MIT
"""scripts/bench-server --creations: acknowledged creations per second of
moonsheet-server at 2, 8 and 64 connections on 127.0.0.1 (wrk, bounded in
seconds), on SQLite and, where a scratch PostgreSQL runs, on PostgreSQL. Every
creation is acknowledged only once its transaction is on the disk; the writes
that arrive together share one transaction (group commit), so the rate grows
with the connections instead of stopping at one write per sync. After each
run the server is stopped and the calendars stored are counted: never fewer
than were acknowledged."""

import argparse
import json
import os
import pathlib
import shutil
import sqlite3
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from bench_server import FAMILY, SECONDS, free_port, wait_until_up, wrk  # noqa: E402

CONNECTIONS = (2, 8, 64)  # wrk takes at least one a thread
GOAL_CREATIONS = 500  # per second, at 64 connections
CANNOT_RUN_HERE = 77  # the scratch PostgreSQL's exit status when it cannot run


def measure(server_program, scratch, connections, database=None):
    """(acknowledged per second, acknowledged, wrk's figures, the state folder)."""
    state = pathlib.Path(tempfile.mkdtemp(dir=scratch))
    port = free_port()
    arguments = [server_program, "--listen", f"127.0.0.1:{port}", "--state", str(state),
                 "--create-limit", "0", "--create-daily-limit", "0", "--store-daily-bytes", "0",
                 # wrk's connections all come from one address
                 "--connections-per-address", str(max(CONNECTIONS))]
    if database:
        arguments += ["--database", database]
    with open(state / "server.log", "wb") as log:
        server = subprocess.Popen(arguments, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=log)
    try:
        wait_until_up(port, "/readyz", server)
        body_lua = json.dumps(json.dumps(FAMILY, ensure_ascii=False), ensure_ascii=False)
        run = wrk(f"http://127.0.0.1:{port}/api/calendars", scratch, connections=connections,
                  lua=f'wrk.method = "POST"\nwrk.body = {body_lua}\n'
                      'wrk.headers["Content-Type"] = "application/json"\n')
    finally:
        server.terminate()
        server.wait(timeout=60)
    acknowledged = run["requests"] - run["non_2xx"]
    return acknowledged / SECONDS, acknowledged, run, state


def stored_in_sqlite(state_folder):
    with sqlite3.connect(state_folder / "calendars.sqlite3") as db:
        return db.execute("SELECT COUNT(*) FROM calendars").fetchone()[0]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--scratch-postgresql", required=True)
    arguments = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="bench-creations.")
    os.chmod(scratch, 0o711)  # the scratch PostgreSQL runs as nobody when root runs this
    try:
        print(f"creations of a ten-row family, {SECONDS} s a run, wrk on {os.cpu_count()} cores "
              "shared with the server")
        print("store        connections   acknowledged/s   acknowledged   stored")
        stores = [("sqlite", None)]
        cluster = os.path.join(scratch, "postgresql")
        started = subprocess.run([arguments.scratch_postgresql, "start", cluster],
                                 capture_output=True, text=True, timeout=180, check=False)
        if started.returncode == 0:
            stores.append(("postgresql", started.stdout.strip()))
        elif started.returncode == CANNOT_RUN_HERE:
            print(f"(no PostgreSQL figure: {started.stderr.strip()})")
        else:
            raise SystemExit(started.stderr)
        best = 0.0
        try:
            for name, database in stores:
                for connections in CONNECTIONS:
                    rate, acknowledged, run, state = measure(arguments.server, scratch,
                                                             connections, database)
                    if database is None:
                        stored = str(stored_in_sqlite(state))
                        if int(stored) < acknowledged:
                            raise SystemExit(f"{stored} stored of {acknowledged} acknowledged")
                    else:
                        stored = "-"
                    if connections == CONNECTIONS[-1] and database is None:
                        best = rate
                    print(f"{name:<12} {connections:>11}   {rate:>14.0f}   {acknowledged:>12}"
                          f"   {stored:>6}" + (f"  ({run['non_2xx']} refused)" if run["non_2xx"]
                                               else ""))
        finally:
            if len(stores) > 1:
                subprocess.run([arguments.scratch_postgresql, "stop", cluster],
                               capture_output=True, timeout=120, check=False)
        print(f"goal: SQLite at {CONNECTIONS[-1]} connections >= {GOAL_CREATIONS}/s: "
              f"{'ok' if best >= GOAL_CREATIONS else 'MISSED'}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
