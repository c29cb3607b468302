#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Static checks of a built Selenday.dll with the mingw-w64 binutils.

Usage: check_selenday_dll.py OBJDUMP WINDRES Selenday.dll

The export table must name the module Selenday.dll and hold exactly
SolarToLunar as ordinal 1, LunarToSolar as ordinal 2, SolarToLunarOfficial as
ordinal 3 and LunarToSolarOfficial as ordinal 4; on 32-bit Windows each export
must return with `ret` removing its arguments (32 and 28 bytes);
on 32-bit Windows the conversion model must compute with SSE2, not with the
x87 unit, whose precision depends on the calling thread; the version resource
must be Korean with the library's version strings; the image must carry the
module description; the library must need no DLL beside the system's own.
"""
import re
import subprocess
import sys

EXPECTED_EXPORTS = {1: "SolarToLunar", 2: "LunarToSolar", 3: "SolarToLunarOfficial",
                    4: "LunarToSolarOfficial"}
ARGUMENT_BYTES = {"SolarToLunar": 32, "LunarToSolar": 28, "SolarToLunarOfficial": 32,
                  "LunarToSolarOfficial": 28}
MODULE_NAME = "Selenday.dll"
MODULE_DESCRIPTION = b"Calculate date between Solar and Lunar\0"
KOREAN = "LANGUAGE 18, 1"
# x87 instructions that round at the unit's precision control. Loads, stores
# and the truncating integer conversions are exact and may remain.
X87_ARITHMETIC = re.compile(r"\tf(add|sub|subr|mul|div|divr|sqrt|scale|prem1?|rndint)[lsp]?\b")
# The model's functions, by their mangled namespace.
MODEL_FUNCTION = re.compile(r"^[0-9a-f]+ <(_*ZN?K?13calendar_unit\w*)>:$")
RUN_TIME_DLL = re.compile(r"lib(stdc\+\+|gcc|winpthread)", re.I)
VERSION_LINES = [
    "FILEVERSION 0, 0, 1, 73",
    "PRODUCTVERSION 1, 0, 0, 0",
    'BLOCK "041204b0"',
    'VALUE "Comments", "Calculate date between Solar and Lunar."',
    'VALUE "FileDescription", "Library for convert date"',
    'VALUE "FileVersion", "0.0.1.73"',
    'VALUE "OriginalFilename", "Selenday.dll"',
    'VALUE "ProductVersion", "1.0.0.0"',
    'VALUE "Translation", 0x412, 1200',
]

results = []


def check(ok, what):
    print(("ok" if ok else "FAILED") + ": " + what)
    results.append(ok)


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def parse_headers(headers):
    """Image base, module name and {ordinal: (name, rva)} from `objdump -p`."""
    image_base = int(re.search(r"^ImageBase\s+([0-9a-fA-F]+)", headers, re.M).group(1), 16)
    name = re.search(r"^Name\s+[0-9a-fA-F]+\s+(\S+)", headers, re.M)
    base = int(re.search(r"^Ordinal Base\s+(\d+)", headers, re.M).group(1))
    rvas = {
        int(index) + base: int(rva, 16)
        for index, rva in re.findall(r"^\s*\[\s*(\d+)\] \+base\[\s*\d+\]\s+([0-9a-fA-F]+) Export RVA",
                                     headers, re.M)
    }
    names_block = headers.split("[Ordinal/Name Pointer] Table", 1)[1].split("\n\n", 1)[0]
    exports = {int(index) + base: (export, rvas.get(int(index) + base))
               for index, export in re.findall(r"\[\s*(\d+)\] (\S+)", names_block)}
    return image_base, name.group(1) if name else None, exports, len(rvas)


def first_return(objdump, dll, address):
    """The first return instruction at or after the address."""
    listing = run(objdump, "-d", "--no-show-raw-insn", f"--start-address={address:#x}",
                  f"--stop-address={address + 0x1000:#x}", dll)
    match = re.search(r"^\s*[0-9a-f]+:\s+(ret[lq]?\b[^\n<#]*)", listing, re.M)
    return match.group(1).strip() if match else None


def model_x87_arithmetic(objdump, dll):
    """The number of the model's functions, and {function: count} of the x87
    arithmetic in them."""
    functions, found, function = 0, {}, None
    for line in run(objdump, "-d", "--no-show-raw-insn", dll).splitlines():
        header = re.match(r"^[0-9a-f]+ <(.*)>:$", line)
        if header:
            model = MODEL_FUNCTION.match(line)
            function = model.group(1) if model else None
            functions += model is not None
        elif function and X87_ARITHMETIC.search(line):
            found[function] = found.get(function, 0) + 1
    return functions, found


def main():
    objdump, windres, dll = sys.argv[1:4]
    headers = run(objdump, "-p", dll)
    image_base, module, exports, address_count = parse_headers(headers)
    is_32_bit = "pei-i386" in run(objdump, "-f", dll)

    check(module == MODULE_NAME, f"export table names the module {module}")
    check({ordinal: name for ordinal, (name, _) in exports.items()} == EXPECTED_EXPORTS
          and address_count == len(EXPECTED_EXPORTS),
          f"exports are exactly {EXPECTED_EXPORTS}: found {exports}")

    if is_32_bit:
        for ordinal, (name, rva) in sorted(exports.items()):
            if name not in ARGUMENT_BYTES or rva is None:
                continue
            instruction = first_return(objdump, dll, image_base + rva)
            expected = f"ret    ${ARGUMENT_BYTES[name]:#x}"
            check(instruction == expected, f"{name} returns with `{expected}`: found `{instruction}`")
        functions, x87 = model_x87_arithmetic(objdump, dll)
        check(functions > 0 and not x87,
              f"the model's {functions} functions compute with SSE2, no x87 arithmetic: {x87 or 'none'}")

    resources = run(windres, "-J", "coff", "-O", "rc", "-i", dll)
    check(re.search(rf"^{KOREAN}\s+\S+ VERSIONINFO$", resources, re.M) is not None,
          "the version resource is Korean (1042)")
    body = [line.strip() for line in resources.split("VERSIONINFO", 1)[-1].splitlines()]
    for line in VERSION_LINES:
        check(line in body, f"version resource holds {line}")

    with open(dll, "rb") as image:
        check(MODULE_DESCRIPTION in image.read(), "the image carries the module description")

    imports = re.findall(r"DLL Name: (\S+)", headers)
    check(imports and not any(RUN_TIME_DLL.search(name) for name in imports),
          f"needs only system DLLs: {imports}")

    print(f"{results.count(True)} passed, {results.count(False)} failed")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
