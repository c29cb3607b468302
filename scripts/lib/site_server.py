#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Serves the web page's folder on 127.0.0.1 with the headers a host of the
page must send: its Content-Security-Policy as an HTTP header, which covers
the page's worker too (a <meta> policy does not reach a worker).

    /usr/bin/python3 scripts/lib/site_server.py [--port N] FOLDER

The browser tests serve the site through the same handler."""

import argparse
import functools
import http.server
import sys

# Nothing from elsewhere: the page's scripts and its worker from its own
# folder; the core's code is inside moonsheet.js as a data: URL, which its
# loader reads (connect-src data:) and compiles ('wasm-unsafe-eval'); the
# download links are blob: URLs made by the page.
CONTENT_SECURITY_POLICY = (
    "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; worker-src 'self'; "
    "connect-src data:; style-src 'self'; img-src 'self' data:; form-action 'none'; "
    "base-uri 'none'; frame-ancestors 'none'")
# Every response's headers besides the server's own.
HEADERS = {
    "Content-Security-Policy": CONTENT_SECURITY_POLICY,
    "X-Content-Type-Options": "nosniff",
    "Referrer-Policy": "no-referrer",
    "Cache-Control": "no-cache",
}


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    """Files of one folder, each with HEADERS; no log on standard error."""

    def end_headers(self):
        for name, value in HEADERS.items():
            self.send_header(name, value)
        super().end_headers()

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass


def make_server(folder, port=0):
    """A server of the folder on 127.0.0.1 (port 0: a free one), not yet serving."""
    handler = functools.partial(SiteHandler, directory=str(folder))
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("folder")
    arguments = parser.parse_args()
    with make_server(arguments.folder, arguments.port) as server:
        print(f"serving {arguments.folder} on http://127.0.0.1:{server.server_address[1]}/ "
              "(Ctrl+C stops)", file=sys.stderr)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
