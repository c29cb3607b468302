#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Static checks of a built Moonsheet.exe with the mingw-w64 binutils.

Usage: check_moonsheet_exe.py OBJDUMP WINDRES Moonsheet.exe

Dialog template 310 must hold the dialog and its controls exactly (styles,
ids, positions, texts, the shell font); the string table, icon 128, the
version resource and the manifest must be there; every resource must be
Korean; the program must need no DLL beside the system's own.
"""
import re
import subprocess
import sys

# Window and control styles, as the Windows headers define them.
WS_POPUP, WS_CHILD, WS_VISIBLE = 0x80000000, 0x40000000, 0x10000000
WS_CAPTION, WS_BORDER, WS_SYSMENU = 0x00C00000, 0x00800000, 0x00080000
WS_GROUP, WS_TABSTOP = 0x00020000, 0x00010000
DS_MODALFRAME, DS_SETFONT, DS_FIXEDSYS = 0x80, 0x40, 0x08
BS_PUSHBUTTON, BS_DEFPUSHBUTTON = 0x0, 0x1
ES_AUTOHSCROLL, ES_NUMBER = 0x80, 0x2000
SS_LEFT = 0x0
CONTROL = WS_CHILD | WS_VISIBLE

DIALOG_HEADER = [
    "310 DIALOGEX 0, 0, 345, 176",
    f"STYLE {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS:#x}",
    'CAPTION "Moonsheet"',
    'FONT 8, "MS Shell Dlg", 400, 0, 1',
]
# Kind, text (None for an edit box), id, x, y, width, height, style.
DIALOG_CONTROLS = [
    ("DEFPUSHBUTTON", "생성", 1, 109, 156, 51, 13, CONTROL | BS_DEFPUSHBUTTON | WS_TABSTOP),
    ("EDITTEXT", None, 1000, 189, 106, 51, 13,
     CONTROL | ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    ("EDITTEXT", None, 1001, 189, 133, 51, 13,
     CONTROL | ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    ("LTEXT", "양력 시작 해(yyyy)", -1, 107, 109, 72, 13, CONTROL | SS_LEFT | WS_GROUP),
    ("LTEXT", "양력 마지막 해(yyyy)", -1, 105, 136, 76, 13, CONTROL | SS_LEFT | WS_GROUP),
    ("PUSHBUTTON", "도움말", 1002, 185, 156, 51, 13, CONTROL | BS_PUSHBUTTON | WS_TABSTOP),
    ("LTEXT", "", 1003, 7, 16, 328, 84, CONTROL | SS_LEFT | WS_GROUP),
]
STRINGS = {
    100: "OLE를 초기화할 수 없습니다. OLE 라이브러리 버전이 올바른지 확인하십시오.",
    61712: "정수를 입력하십시오.",
}
VERSION_LINES = [
    "FILEVERSION 1, 0, 0, 1",
    "PRODUCTVERSION 1, 0, 0, 1",
    'BLOCK "041204b0"',
    'VALUE "FileDescription", "Moonsheet"',
    'VALUE "FileVersion", "1.0.0.1"',
    'VALUE "InternalName", "Moonsheet.exe"',
    'VALUE "OriginalFilename", "Moonsheet.exe"',
    'VALUE "ProductName", "Moonsheet"',
    'VALUE "ProductVersion", "1.0.0.1"',
    'VALUE "Translation", 0x412, 1200',
]
MANIFEST_PARTS = [
    '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>',
    '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>',
]
KOREAN = "LANGUAGE 18, 1"
RUN_TIME_DLL = re.compile(r"lib(stdc\+\+|gcc|winpthread)", re.I)

results = []


def check(ok, what):
    print(("ok" if ok else "FAILED") + ": " + what)
    results.append(ok)


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def decode_wide_strings(rc_text):
    """windres writes UTF-16 texts as L"\\xNNNN..."; turn them into plain text."""
    def decode(match):
        return '"' + re.sub(r"\\x([0-9a-fA-F]{4})", lambda m: chr(int(m.group(1), 16)),
                            match.group(1)) + '"'
    return re.sub(r'L"((?:[^"\\]|\\.)*)"', decode, rc_text)


def resource_block(rc_text, first_line):
    """The lines from first_line to the END that closes it, stripped."""
    lines = [line.strip() for line in rc_text.splitlines()]
    start = lines.index(first_line)
    depth, block = 0, []
    for line in lines[start:]:
        block.append(line)
        depth += line == "BEGIN"
        depth -= line == "END"
        if line == "END" and depth == 0:
            return block
    return block


def parse_control(line):
    match = re.fullmatch(r'(\w+) (?:"([^"]*)", )?(-?\d+), (\d+), (\d+), (\d+), (\d+), (0x[0-9a-f]+)',
                         line)
    if not match:
        return line
    kind, text, *numbers, style = match.groups()
    return (kind, text, *map(int, numbers), int(style, 16))


def main():
    objdump, windres, exe = sys.argv[1:4]
    rc_text = decode_wide_strings(run(windres, "-J", "coff", "-O", "rc", "-i", exe))

    languages = set(re.findall(r"^LANGUAGE .*$", rc_text, re.M))
    check(languages == {KOREAN}, f"every resource is Korean (1042): {sorted(languages)}")

    dialog = resource_block(rc_text, DIALOG_HEADER[0]) if DIALOG_HEADER[0] in rc_text else []
    check(dialog[:len(DIALOG_HEADER) + 1] == DIALOG_HEADER + ["BEGIN"],
          f"dialog 310 is a 345 by 176 extended dialog in the shell font: {dialog[:5]}")
    controls = [parse_control(line) for line in dialog[len(DIALOG_HEADER) + 1:-1]]
    check(controls == DIALOG_CONTROLS, "dialog 310 holds its seven controls in order")
    for expected, found in zip(DIALOG_CONTROLS, controls + [None] * len(DIALOG_CONTROLS)):
        if expected != found:
            print(f"  expected {expected}\n  found    {found}")

    for string_id, text in STRINGS.items():
        check(f'{string_id}, "{text}"' in rc_text, f"string {string_id} reads {text}")
    check(re.search(r"^128 14 ", rc_text, re.M) is not None, "icon 128 is there")

    version = resource_block(rc_text, "1 VERSIONINFO") if "1 VERSIONINFO" in rc_text else []
    for line in VERSION_LINES:
        check(line in version, f"version resource holds {line}")

    manifest = "".join(re.findall(r'^\s*"(.*)\\n"$', rc_text.split("1 24 ", 1)[-1], re.M))
    manifest = manifest.replace('""', '"')
    for part in MANIFEST_PARTS:
        check(part in manifest, f"manifest holds {part}")

    imports = re.findall(r"DLL Name: (\S+)", run(objdump, "-p", exe))
    check(imports and not any(RUN_TIME_DLL.search(name) for name in imports),
          f"needs only system DLLs: {imports}")

    print(f"{results.count(True)} passed, {results.count(False)} failed")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
