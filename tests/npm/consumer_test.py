#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The npm package as a TypeScript project uses it: the consumer
(tests/npm/consumer/, in a project where the tarball is installed beside
TypeScript and esbuild) type-checks with tsc --strict, runs in Node, and,
bundled by esbuild, runs in headless Chromium under a Content-Security-Policy
that forbids every fetch, with the same results as in Node."""

import contextlib
import functools
import http.server
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import threading
import unittest

from selenium.webdriver.common.by import By

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "web"))
import web_support  # noqa: E402


PROJECT = pathlib.Path(os.environ.get("SELENDAY_CONSUMER", ""))
# The page may run its own scripts and compile WebAssembly, and nothing else:
# no fetch or other connection, no eval, no worker.
CONTENT_SECURITY_POLICY = (
    "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'none'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'")


def run(*command, check=True):
    result = subprocess.run(command, cwd=PROJECT, capture_output=True, text=True, check=False)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed ({result.returncode}):\n"
                             f"{result.stdout}{result.stderr}")
    return result


def tool(name):
    return str(PROJECT / "node_modules" / ".bin" / name)


class StrictHandler(http.server.SimpleHTTPRequestHandler):
    """The consumer's page and bundle, with the policy; no log."""

    def end_headers(self):
        self.send_header("Content-Security-Policy", CONTENT_SECURITY_POLICY)
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass


@contextlib.contextmanager
def serve(folder):
    """Serves the folder on 127.0.0.1 (a free port) until the block ends."""
    handler = functools.partial(StrictHandler, directory=str(folder))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()
        server.server_close()
        thread.join()


class ConsumerTest(unittest.TestCase):
    def test_tsc_strict_checks_the_consumer_and_refuses_a_wrong_call(self):
        run(tool("tsc"), "--strict", "-p", ".")
        # The declarations refuse what the library refuses: a number is no
        # date, and a wrong call without @ts-expect-error fails the check.
        with tempfile.NamedTemporaryFile("w", suffix=".ts", dir=PROJECT, delete=False) as wrong:
            wrong.write("import { toLunar, toSolar } from 'selenday';\n"
                        "export const a = toLunar(20240210);\n"
                        "export const b: string = toSolar({ year: 2024, month: 1, day: 1 });\n")
        try:
            result = run(tool("tsc"), "--strict", "--noEmit", "--module", "NodeNext",
                         "--moduleResolution", "NodeNext", wrong.name, check=False)
        finally:
            os.unlink(wrong.name)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("TS2345", result.stdout)  # the argument's type
        self.assertIn("TS2322", result.stdout)  # the result's type

    def test_bundle_in_chromium_gives_what_node_gives(self):
        run(tool("tsc"), "--strict", "-p", ".")
        in_node = json.loads(run("node", "out/node-main.js").stdout)
        run(tool("esbuild"), "browser-main.ts", "--bundle", "--format=esm", "--platform=browser",
            "--target=es2022", "--outfile=site/bundle.js", "--log-level=warning")
        (PROJECT / "site" / "index.html").write_bytes((PROJECT / "index.html").read_bytes())
        with tempfile.TemporaryDirectory() as profile, serve(PROJECT / "site") as address, \
                web_support.browser(arguments=(f"--user-data-dir={profile}",)) as driver:
            driver.get(address + "index.html")
            output = driver.find_element(By.ID, "result")
            web_support.wait_for(lambda: output.get_attribute("data-state") != "running",
                                 "the consumer's result")
            self.assertEqual(output.get_attribute("data-state"), "done", output.text)
            in_browser = json.loads(output.text)
            requested = driver.execute_script(
                "return performance.getEntriesByType('resource').map(e => e.name)")
            logged = [entry for entry in driver.get_log("browser")
                      if entry["level"] in ("SEVERE", "WARNING")]
        self.assertEqual(in_browser, in_node)
        # The page asked for its bundle and nothing else; nothing was refused.
        self.assertEqual(requested, [address + "bundle.js"])
        self.assertEqual(logged, [])
        # What both found is the calendar's: 설날 2016 is 2016-02-08 in the
        # published months (tests/data/official-lunar-months.tsv).
        self.assertEqual(
            {key: in_node["lunar"]["2016-02-08"][key] for key in ("year", "month", "day", "leap")},
            {"year": 2016, "month": 1, "day": 1, "leap": False})
        self.assertEqual(in_node["refusals"]["numberAsDate"]["name"], "TypeError")
        self.assertEqual(in_node["refusals"]["noLeapMonth"]["field"], "leap")


if __name__ == "__main__":
    unittest.main()
