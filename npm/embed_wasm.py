#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes the WebAssembly file as an ES module whose default export is its
bytes in base64, as an array of pieces, so that the package imports them like
any module: no file to find, no fetch, in Node, a browser or a bundle alike.

    embed_wasm.py core.wasm core-wasm.js"""

import base64
import pathlib
import sys

# The base64 text in pieces of this many characters (a multiple of 4, so that
# only the last piece is padded), each decoded into its place: Node takes
# markedly longer to load one string literal of several hundred kilobytes
# than the same text in pieces of this size, and joining them would copy it.
PIECE = 64 * 1024


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: embed_wasm.py WASM_FILE OUTPUT_JS")
    wasm = pathlib.Path(sys.argv[1]).read_bytes()
    # Every WebAssembly binary starts with \0asm: anything else is not one.
    if not wasm.startswith(b"\0asm"):
        sys.exit(f"{sys.argv[1]}: not a WebAssembly binary")
    encoded = base64.b64encode(wasm).decode("ascii")
    pieces = [encoded[at:at + PIECE] for at in range(0, len(encoded), PIECE)]
    text = ("// The WebAssembly of the core, in base64 (written by embed_wasm.py).\n"
            "export default [\n" + ",\n".join(f'"{piece}"' for piece in pieces) + "\n];\n")
    output = pathlib.Path(sys.argv[2])
    temporary = output.with_name(output.name + ".tmp")
    temporary.write_text(text, encoding="ascii")
    temporary.replace(output)


if __name__ == "__main__":
    main()
