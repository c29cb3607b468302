# SPDX-License-Identifier: MIT
"""scripts/bench-server's runs: moonsheet-server and nginx on free ports of
127.0.0.1, each driven by wrk for a bounded time or number of requests; prints
the five figures (see scripts/bench-server)."""

import argparse
import http.client
import json
import os
import pathlib
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import time

# A ten-row family with the holidays and the terms: the feed that is measured.
FAMILY = {"calendar": "official", "holidays": True, "terms": True, "markLeap": False,
          "name": "벤치마크 가족",
          "rows": ["1.3 할아버지 생신", "2.14/전날 할아버지 제사", "3.15 아버지 생신",
                   "윤4.2 고모 생일", "5.20/알림:7,1 할머니 제사", "6.6 삼촌 생일",
                   "7.7 어머니 생신", "8.28 큰아버지 생신", "10.3/알림:3 외할머니 제사",
                   "11.30/전날 증조할아버지 제사"]}
# wrk's connections in the two runs the issue names: a busy server and a crowd.
CONNECTION_COUNTS = (64, 1024)
THREADS = 2
SECONDS = 10
# Creations run on few connections: each is a durable write.
CREATION_CONNECTIONS = 8
MEMORY_REQUESTS = 200_000
MEMORY_STEPS = 4
# Runs of wrk the memory figure may take at most (a run may end short of its count).
MEMORY_MAX_RUNS = 8
# The goals: nginx's rate at both counts, at most twice nginx's p99 at 64
# connections, 304s at five times the full feed's rate, and 500 durable
# creations a second (which needs the store's group commit).
GOAL_SHARE = 1.0
GOAL_P99_RATIO = 2.0
GOAL_REVALIDATION_RATIO = 5.0
GOAL_CREATIONS = 500
# What the server is told so that one address (wrk's) may open every connection.
ADDRESS_CAP_OPTION = "--connections-per-address"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def request(port, method, path, body=None, headers=None):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    try:
        connection.request(method, path, body=body, headers=headers or {})
        response = connection.getresponse()
        return response.status, dict(response.getheaders()), response.read()
    finally:
        connection.close()


def wait_until_up(port, path, process):
    deadline = time.monotonic() + 30
    while True:
        if process.poll() is not None:
            raise SystemExit(f"{process.args[0]} ended with {process.returncode}")
        try:
            if request(port, "GET", path)[0] == 200:
                return
        except OSError:
            pass
        if time.monotonic() > deadline:
            raise SystemExit(f"{process.args[0]} did not answer on {port}")
        time.sleep(0.05)


def wrk(url, scratch, connections=CONNECTION_COUNTS[0], seconds=SECONDS, script=None, lua=None):
    """Runs wrk; {requests, rps, p99_ms, non_2xx}."""
    command = ["wrk", f"-t{THREADS}", f"-c{connections}", f"-d{seconds}s", "--latency",
               "--timeout", "5s"]
    if lua is not None:
        script = pathlib.Path(scratch) / f"run{time.monotonic_ns()}.lua"
        script.write_text(lua, encoding="utf-8")
    if script is not None:
        command += ["-s", str(script)]
    output = subprocess.run(command + [url], check=True, capture_output=True, text=True,
                            timeout=seconds + 60).stdout
    figures = {"rps": float(re.search(r"Requests/sec:\s+([\d.]+)", output).group(1)),
               "requests": int(re.search(r"(\d+) requests in", output).group(1)),
               "non_2xx": 0}
    non_2xx = re.search(r"Non-2xx or 3xx responses: (\d+)", output)
    if non_2xx:
        figures["non_2xx"] = int(non_2xx.group(1))
    p99 = re.search(r"^\s+99%\s+([\d.]+)(us|ms|s)\s*$", output, re.MULTILINE)
    figures["p99_ms"] = float(p99.group(1)) * {"us": 0.001, "ms": 1.0, "s": 1000.0}[p99.group(2)]
    errors = re.search(r"Socket errors: .*", output)
    figures["socket_errors"] = errors.group(0) if errors else ""
    return figures


def rss_kib(pid):
    status = pathlib.Path(f"/proc/{pid}/status").read_text()
    return int(re.search(r"^VmRSS:\s+(\d+) kB", status, re.MULTILINE).group(1))


def generations(port):
    """The server's count of feed generations, from /metrics."""
    _, _, body = request(port, "GET", "/metrics")
    total = 0.0
    found = False
    for line in body.decode().splitlines():
        if line.startswith("#"):
            continue
        name = line.split("{", 1)[0].split(" ", 1)[0]
        if "generat" in name and name.endswith("_count"):
            total += float(line.rsplit(" ", 1)[1])
            found = True
    if not found:
        raise SystemExit("/metrics has no count of generations (a *generat*_count series)")
    return total


def nginx_config(scratch, port):
    return f"""
worker_processes {THREADS};
pid {scratch}/nginx.pid;
error_log {scratch}/nginx-error.log;
worker_rlimit_nofile 8192;
events {{ worker_connections 4096; }}
http {{
  access_log off;
  types {{ text/calendar ics; }}
  client_body_temp_path {scratch}/nginx-body;
  proxy_temp_path {scratch}/nginx-proxy;
  fastcgi_temp_path {scratch}/nginx-fastcgi;
  uwsgi_temp_path {scratch}/nginx-uwsgi;
  scgi_temp_path {scratch}/nginx-scgi;
  server {{
    listen 127.0.0.1:{port};
    root {scratch}/www;
    location / {{ add_header Cache-Control "max-age=3600"; }}
  }}
}}
"""


def layer_figures(layer, scratch, feed, nginx_url, processes):
    """The HTTP layer alone (its test server) on the feed's bytes from memory,
    through its work pool as the server's feeds go, beside nginx."""
    path = pathlib.Path(scratch) / "layer-feed.ics"
    path.write_bytes(feed)
    port = free_port()
    process = subprocess.Popen(
        [layer, "--listen", f"127.0.0.1:{port}", "--feed", str(path),
         "--per-address", str(max(CONNECTION_COUNTS)), "--queue", "4096"],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    processes.append(process)
    wait_until_up(port, "/feed.ics", process)
    url = f"http://127.0.0.1:{port}/feed.ics"
    wrk(url, scratch, seconds=2)
    print()
    print("the HTTP layer alone (its test server, the feed's bytes through its work pool)")
    for count in CONNECTION_COUNTS:
        ours = wrk(url, scratch, connections=count)
        theirs = wrk(nginx_url, scratch, connections=count)
        print(f"  {count:>4} connections: {ours['rps']:.0f} req/s, p99 {ours['p99_ms']:.2f} ms; "
              f"nginx {theirs['rps']:.0f} req/s, p99 {theirs['p99_ms']:.2f} ms; "
              f"ratios {ours['rps'] / theirs['rps']:.2f} and "
              f"{ours['p99_ms'] / theirs['p99_ms']:.2f}")
    revalidate = wrk(url, scratch, lua='wrk.headers["If-None-Match"] = "\\"v1\\""\n')
    print(f"  304 at {CONNECTION_COUNTS[0]} connections: {revalidate['rps']:.0f} req/s, "
          f"p99 {revalidate['p99_ms']:.2f} ms; RSS {rss_kib(process.pid) / 1024:.1f} MiB")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--layer", help="http_layer_server: the HTTP layer alone, on the same bytes")
    arguments, server_options = parser.parse_known_args()
    for tool in ("wrk", "nginx"):
        if shutil.which(tool) is None and not os.path.exists(f"/usr/sbin/{tool}"):
            raise SystemExit(f"{tool} is missing")

    scratch = tempfile.mkdtemp(prefix="bench-server.")
    os.chmod(scratch, 0o755)  # nginx's workers read www/ as nobody
    processes = []
    try:
        state = pathlib.Path(scratch) / "state"
        state.mkdir(mode=0o700)
        site = pathlib.Path(scratch) / "site"
        site.mkdir()
        (site / "index.html").write_text("<!DOCTYPE html><title>bench</title>\n")
        port = free_port()
        usage = subprocess.run([arguments.server, "--help"], capture_output=True, text=True).stdout
        if ADDRESS_CAP_OPTION in usage:
            server_options = [ADDRESS_CAP_OPTION, str(max(CONNECTION_COUNTS)), *server_options]
        server = subprocess.Popen(
            # No limit on creations: every POST comes from 127.0.0.1.
            [arguments.server, "--listen", f"127.0.0.1:{port}", "--state", str(state),
             "--site", str(site), "--create-limit", "0", "--create-daily-limit", "0",
             "--store-daily-bytes", "0", *server_options],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=open(pathlib.Path(scratch) / "server.log", "wb"))
        processes.append(server)
        wait_until_up(port, "/readyz", server)

        status, headers, body = request(port, "POST", "/api/calendars",
                                        json.dumps(FAMILY).encode(),
                                        {"Content-Type": "application/json"})
        if status != 201:
            raise SystemExit(f"creating the family's calendar answered {status}: {body[:200]!r}")
        feed_path = json.loads(body)["feed"]
        status, headers, feed = request(port, "GET", feed_path)
        etag = {k.lower(): v for k, v in headers.items()}["etag"]
        events = feed.count(b"BEGIN:VEVENT")

        www = pathlib.Path(scratch) / "www"
        www.mkdir()
        (www / "feed.ics").write_bytes(feed)
        nginx_port = free_port()
        config = pathlib.Path(scratch) / "nginx.conf"
        config.write_text(nginx_config(scratch, nginx_port))
        nginx = subprocess.Popen(["nginx", "-c", str(config), "-p", scratch, "-g", "daemon off;"],
                                 stdin=subprocess.DEVNULL)
        processes.append(nginx)
        wait_until_up(nginx_port, "/feed.ics", nginx)
        if request(nginx_port, "GET", "/feed.ics")[2] != feed:
            raise SystemExit("nginx does not serve the feed's bytes")

        feed_url = f"http://127.0.0.1:{port}{feed_path}"
        nginx_url = f"http://127.0.0.1:{nginx_port}/feed.ics"
        print(f"feed: {len(feed)} bytes, {events} events "
              f"(ten family rows, holidays, terms; {FAMILY['calendar']} calendar)")
        print(f"wrk: {THREADS} threads, {SECONDS} s a run; "
              f"{os.cpu_count()} cores shared by wrk, nginx and the server")
        print(f"load average before the runs: {os.getloadavg()[0]:.1f}")

        # Warm both, then at each count the two measured runs one after the other.
        wrk(feed_url, scratch, seconds=2)
        wrk(nginx_url, scratch, seconds=2)
        pairs = {count: (wrk(feed_url, scratch, connections=count),
                         wrk(nginx_url, scratch, connections=count))
                 for count in CONNECTION_COUNTS}

        # Revalidation: every request carries the feed's ETag.
        before = generations(port)
        revalidate = wrk(feed_url, scratch, lua=f'wrk.headers["If-None-Match"] = {json.dumps(etag)}\n')
        after = generations(port)
        status_304 = request(port, "GET", feed_path, headers={"If-None-Match": etag})[0]

        # Creations: POSTs of the family's calendar; non-2xx answers are not counted.
        # A Lua string of the JSON text (Lua knows no \u escapes: the UTF-8 stays as it is).
        body_lua = json.dumps(json.dumps(FAMILY, ensure_ascii=False), ensure_ascii=False)
        creations = wrk(f"http://127.0.0.1:{port}/api/calendars", scratch,
                        connections=CREATION_CONNECTIONS,
                        lua=f'wrk.method = "POST"\nwrk.body = {body_lua}\n'
                            'wrk.headers["Content-Type"] = "application/json"\n')
        acknowledged = (creations["requests"] - creations["non_2xx"]) / SECONDS

        # Memory: RSS after a warm-up and after each quarter of the feed requests.
        per_thread = MEMORY_REQUESTS // MEMORY_STEPS // THREADS
        counted = ("local count = 0\n"
                   f"function response() count = count + 1\n"
                   f"  if count >= {per_thread} then wrk.thread:stop() end end\n")
        rss = [rss_kib(server.pid)]
        served = 0
        for _ in range(MEMORY_MAX_RUNS):
            if served >= MEMORY_REQUESTS:
                break
            step = wrk(feed_url, scratch, seconds=60, lua=counted)
            served += step["requests"]
            rss.append(rss_kib(server.pid))

        print()
        print("figure                                measured            goal")
        for count, (ours, theirs) in pairs.items():
            share = ours["rps"] / theirs["rps"]
            print(f"feed req/s, {count:>4} connections        {ours['rps']:>10.0f}          "
                  f"nginx {theirs['rps']:.0f}: ratio {share:.2f} (goal >= {GOAL_SHARE:.2f}) "
                  f"{'ok' if share >= GOAL_SHARE else 'MISSED'}")
            ratio = ours["p99_ms"] / theirs["p99_ms"]
            goal = (f"(goal <= {GOAL_P99_RATIO:.1f}) {'ok' if ratio <= GOAL_P99_RATIO else 'MISSED'}"
                    if count == CONNECTION_COUNTS[0] else "")
            print(f"feed p99, {count:>4} connections          {ours['p99_ms']:>10.2f} ms       "
                  f"nginx {theirs['p99_ms']:.2f} ms: ratio {ratio:.2f} {goal}")
        full_rate = pairs[CONNECTION_COUNTS[0]][0]["rps"]
        revalidation_ratio = revalidate["rps"] / full_rate
        print(f"304 revalidation                      {revalidate['rps']:>10.0f} req/s    "
              f"{revalidation_ratio:.1f}x the full feed (goal >= {GOAL_REVALIDATION_RATIO:.0f}x) "
              f"{'ok' if revalidation_ratio >= GOAL_REVALIDATION_RATIO else 'MISSED'}; "
              f"generations during {revalidate['requests']} requests: {after - before:.0f} "
              f"(status {status_304})")
        print(f"creations/s (acknowledged)            {acknowledged:>10.0f}          "
              f"goal >= {GOAL_CREATIONS} {'ok' if acknowledged >= GOAL_CREATIONS else 'MISSED'}"
              f" ({creations['non_2xx']} refused of {creations['requests']})")
        growth = (rss[-1] - rss[1]) / 1024
        print(f"RSS over {served} feed requests     "
              + " -> ".join(f"{kib / 1024:.1f}" for kib in rss) + " MiB "
              f"(growth {growth:+.1f} MiB after the first run)")
        print(f"load average after the runs: {os.getloadavg()[0]:.1f}")
        for run in [*(run for pair in pairs.values() for run in pair), revalidate, creations]:
            if run["socket_errors"]:
                print(f"note: {run['socket_errors']}")
        if arguments.layer:
            layer_figures(arguments.layer, scratch, feed, nginx_url, processes)
    finally:
        for process in processes:
            if process.poll() is None:
                process.send_signal(signal.SIGTERM if process is processes[0] else signal.SIGQUIT)
                try:
                    process.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
