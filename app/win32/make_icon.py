#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Renders the program's SVG icon into a Windows .ico file.

Usage: make_icon.py RSVG_CONVERT ICON.svg OUTPUT.ico

Each size is rendered with rsvg-convert and stored as PNG, which Windows
reads from icon files since Vista.
"""
import struct
import subprocess
import sys

SIZES = (16, 24, 32, 48, 256)
ICON_TYPE = 1  # an icon, not a cursor
HEADER = struct.Struct("<HHH")  # reserved, type, image count
ENTRY = struct.Struct("<BBBBHHII")  # width, height, colours, reserved, planes, bits, bytes, offset
BITS_PER_PIXEL = 32


def render(rsvg_convert, svg, size):
    return subprocess.run([rsvg_convert, f"--width={size}", f"--height={size}", svg],
                          check=True, capture_output=True).stdout


def icon_file(images):
    """The .ico bytes for (size, png) pairs; a size of 256 is written as 0."""
    offset = HEADER.size + ENTRY.size * len(images)
    entries, data = [], []
    for size, png in images:
        entries.append(ENTRY.pack(size % 256, size % 256, 0, 0, 1, BITS_PER_PIXEL, len(png), offset))
        data.append(png)
        offset += len(png)
    return HEADER.pack(0, ICON_TYPE, len(images)) + b"".join(entries) + b"".join(data)


def main():
    rsvg_convert, svg, output = sys.argv[1:4]
    images = [(size, render(rsvg_convert, svg, size)) for size in SIZES]
    with open(output, "wb") as ico:
        ico.write(icon_file(images))


if __name__ == "__main__":
    main()
