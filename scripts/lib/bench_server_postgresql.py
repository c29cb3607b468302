# SPDX-License-Identifier: MIT
"""scripts/bench-server --postgresql: the feed and the creations of
moonsheet-server on one scratch PostgreSQL, with one instance and then two
behind nginx as the load balancer, beside the SQLite single instance in the
same run. Loopback only; every run is bounded in seconds."""

import argparse
import json
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from bench_server import (ADDRESS_CAP_OPTION, CONNECTION_COUNTS, FAMILY, SECONDS,  # noqa: E402
                          THREADS, free_port, request, wait_until_up, wrk)

# The feed's connections (wrk's default), every one from 127.0.0.1.
CONNECTIONS = CONNECTION_COUNTS[0]

# The goal: one instance on PostgreSQL within 80% of SQLite's feed rate.
GOAL_SHARE = 0.8
CANNOT_RUN_HERE = 77  # the scratch cluster's exit status when PostgreSQL cannot run


def balancer_config(scratch, port, upstreams):
    servers = "\n".join(f"    server 127.0.0.1:{upstream};" for upstream in upstreams)
    return f"""
worker_processes 1;
pid {scratch}/nginx.pid;
error_log {scratch}/nginx-error.log;
events {{ worker_connections 1024; }}
http {{
  access_log off;
  client_body_temp_path {scratch}/nginx-body;
  proxy_temp_path {scratch}/nginx-proxy;
  fastcgi_temp_path {scratch}/nginx-fastcgi;
  uwsgi_temp_path {scratch}/nginx-uwsgi;
  scgi_temp_path {scratch}/nginx-scgi;
  upstream moonsheet {{
{servers}
    keepalive 64;
  }}
  server {{
    listen 127.0.0.1:{port};
    location / {{
      proxy_pass http://moonsheet;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
    }}
  }}
}}
"""


class Bench:
    def __init__(self, server, scratch):
        self.server = server
        self.scratch = pathlib.Path(scratch)
        self.processes = []

    def start(self, database):
        state = pathlib.Path(tempfile.mkdtemp(dir=self.scratch))
        port = free_port()
        options = ["--database", database] if database else []
        process = subprocess.Popen(
            [self.server, "--listen", f"127.0.0.1:{port}", "--state", str(state), "--site", str(state),
             "--create-limit", "0", "--create-daily-limit", "0", "--store-daily-bytes", "0",
             ADDRESS_CAP_OPTION, str(CONNECTIONS), *options],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=open(state / "server.log", "wb"))
        self.processes.append(process)
        wait_until_up(port, "/readyz", process)
        return port

    def balancer(self, upstreams):
        folder = pathlib.Path(tempfile.mkdtemp(dir=self.scratch))
        port = free_port()
        config = folder / "nginx.conf"
        config.write_text(balancer_config(folder, port, upstreams))
        process = subprocess.Popen(["nginx", "-c", str(config), "-p", str(folder), "-g", "daemon off;"],
                                   stdin=subprocess.DEVNULL)
        self.processes.append(process)
        wait_until_up(port, "/readyz", process)
        return port

    def measure(self, port):
        """Feed req/s and p99 of the ten-row family, then acknowledged creations/s."""
        status, _, body = request(port, "POST", "/api/calendars", json.dumps(FAMILY).encode(),
                                  {"Content-Type": "application/json"})
        if status != 201:
            raise SystemExit(f"creating the family's calendar answered {status}: {body[:200]!r}")
        feed_url = f"http://127.0.0.1:{port}{json.loads(body)['feed']}"
        wrk(feed_url, self.scratch, seconds=2)
        feed = wrk(feed_url, self.scratch)
        body_lua = json.dumps(json.dumps(FAMILY))  # \u escapes: wrk's Lua reads no \u
        creations = wrk(f"http://127.0.0.1:{port}/api/calendars", self.scratch, connections=8,
                        lua=f'wrk.method = "POST"\nwrk.body = {body_lua}\n'
                            'wrk.headers["Content-Type"] = "application/json"\n')
        feed["creations"] = (creations["requests"] - creations["non_2xx"]) / SECONDS
        feed["refused"] = creations["non_2xx"]
        return feed

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGQUIT if process.args[0] == "nginx" else signal.SIGTERM)
                try:
                    process.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes.clear()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--scratch-postgresql", required=True)
    arguments = parser.parse_args()
    for tool in ("wrk", "nginx"):
        if shutil.which(tool) is None and not os.path.exists(f"/usr/sbin/{tool}"):
            raise SystemExit(f"{tool} is missing")

    scratch = tempfile.mkdtemp(prefix="bench-server-postgresql.")
    os.chmod(scratch, 0o711)  # the cluster runs as nobody when root runs this
    cluster = os.path.join(scratch, "cluster")
    bench = Bench(arguments.server, scratch)
    try:
        started = subprocess.run([arguments.scratch_postgresql, "start", cluster], capture_output=True,
                                 text=True, stdin=subprocess.DEVNULL, timeout=180)
        if started.returncode != 0:
            raise SystemExit(started.stderr.strip() or "PostgreSQL did not start")
        database = started.stdout.strip()
        print(f"wrk: {THREADS} threads, {CONNECTIONS} connections for the feed, 8 for the creations, "
              f"{SECONDS} s a run; {os.cpu_count()} cores shared by wrk, the servers, nginx and PostgreSQL")
        print("feed: ten family rows, holidays, terms (the same calendar as scripts/bench-server)")
        results = []
        results.append(("SQLite, one instance", bench.measure(bench.start(""))))
        bench.stop()
        single = bench.start(database)
        results.append(("PostgreSQL, one instance", bench.measure(single)))
        second = bench.start(database)
        results.append(("PostgreSQL, two instances behind nginx",
                        bench.measure(bench.balancer([single, second]))))
        bench.stop()

        print()
        print(f"{'setup':<40}{'feed req/s':>12}{'feed p99':>12}{'creations/s':>14}")
        for name, figures in results:
            print(f"{name:<40}{figures['rps']:>12.0f}{figures['p99_ms']:>10.2f}ms"
                  f"{figures['creations']:>14.0f}")
        share = results[1][1]["rps"] / results[0][1]["rps"]
        print(f"\nPostgreSQL's single instance: {share:.0%} of SQLite's feed rate "
              f"(goal >= {GOAL_SHARE:.0%}) {'ok' if share >= GOAL_SHARE else 'MISSED'}")
        for name, figures in results:
            if figures["refused"] or figures["non_2xx"] or figures["socket_errors"]:
                print(f"note: {name}: {figures['refused']} creations refused, "
                      f"{figures['non_2xx']} feed answers not 2xx/3xx; {figures['socket_errors']}")
    finally:
        bench.stop()
        subprocess.run([arguments.scratch_postgresql, "stop", cluster], capture_output=True,
                       stdin=subprocess.DEVNULL, timeout=120)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
