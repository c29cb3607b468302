#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Static checks of a built Moonsheet.exe with the mingw-w64 binutils.

Usage: check_moonsheet_exe.py OBJDUMP WINDRES Moonsheet.exe

Dialog template 310 must hold the dialog and its controls exactly (styles,
ids, positions, texts, the shell font): its first seven controls as they
always were, then the choices, the family table, the folder and the run below
them; the string table, icon 128, the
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
WS_DISABLED = 0x08000000
BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON = 0x0, 0x1, 0x3, 0x9
ES_AUTOHSCROLL, ES_NUMBER = 0x80, 0x2000
SS_LEFT, SS_NOPREFIX, SS_PATHELLIPSIS = 0x0, 0x80, 0x8000
LVS_REPORT, LVS_SINGLESEL, LVS_SHOWSELALWAYS = 0x1, 0x4, 0x8
CONTROL = WS_CHILD | WS_VISIBLE

DIALOG_HEADER = [
    "310 DIALOGEX 0, 0, 345, 390",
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
LABEL = CONTROL | SS_LEFT | WS_GROUP
FIELD = CONTROL | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP
NUMBER_FIELD = CONTROL | ES_NUMBER | WS_BORDER | WS_TABSTOP
CHECK_BOX = CONTROL | BS_AUTOCHECKBOX | WS_TABSTOP
BUTTON = CONTROL | BS_PUSHBUTTON | WS_TABSTOP
# Below them, in the order of the Tab key. The radio buttons are one group,
# the official calendar first; a list view and a progress bar are CONTROLs
# of their window classes, written here as windres writes them.
ADDED_CONTROLS = [
    ("LTEXT", "달력", -1, 7, 178, 40, 8, LABEL),
    ("AUTORADIOBUTTON", "공식 음력 (1900–2298)", 1010, 50, 177, 125, 10,
     CONTROL | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP),
    ("AUTORADIOBUTTON", "계산 모델 (-2085–2298)", 1011, 180, 177, 130, 10,
     CONTROL | BS_AUTORADIOBUTTON | WS_TABSTOP),
    ("AUTOCHECKBOX", "명절", 1012, 7, 192, 40, 10, CHECK_BOX | WS_GROUP),
    ("AUTOCHECKBOX", "24절기", 1013, 50, 192, 45, 10, CHECK_BOX),
    ("AUTOCHECKBOX", "윤달 날짜에 윤 표시", 1014, 98, 192, 85, 10, CHECK_BOX),
    ("LTEXT", "날짜 표시", -1, 188, 193, 36, 8, LABEL),
    ("EDITTEXT", None, 1015, 226, 191, 112, 12, FIELD),
    ("LTEXT", "알림(며칠 전)", -1, 7, 209, 50, 8, LABEL),
    ("EDITTEXT", None, 1016, 60, 207, 40, 12, FIELD),
    ("LTEXT", "예: 7,1", -1, 103, 209, 28, 8, LABEL),
    ("LTEXT", "알림 시각", -1, 134, 209, 36, 8, LABEL),
    ("EDITTEXT", None, 1017, 172, 207, 30, 12, FIELD),
    ("LTEXT", "비우면 1,5,10,15,20,25,last", -1, 226, 209, 112, 8, LABEL),
    ("LTEXT", "가족 기념일 (음력)", -1, 7, 223, 100, 8, LABEL),
    f'CONTROL "", 1020, "SYSLISTVIEW32", '
    f'{CONTROL | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP:#x}, '
    f'7, 233, 331, 60',
    ("LTEXT", "이름", -1, 7, 297, 75, 8, LABEL),
    ("LTEXT", "월", -1, 85, 297, 18, 8, LABEL),
    ("LTEXT", "일", -1, 106, 297, 18, 8, LABEL),
    ("LTEXT", "알림", -1, 192, 297, 60, 8, LABEL),
    ("LTEXT", "생년", -1, 255, 297, 40, 8, LABEL),
    ("LTEXT", "별세", -1, 298, 297, 40, 8, LABEL),
    ("EDITTEXT", None, 1021, 7, 306, 75, 12, FIELD),
    ("EDITTEXT", None, 1022, 85, 306, 18, 12, NUMBER_FIELD),
    ("EDITTEXT", None, 1023, 106, 306, 18, 12, NUMBER_FIELD),
    ("AUTOCHECKBOX", "윤달", 1024, 127, 307, 30, 10, CHECK_BOX),
    ("AUTOCHECKBOX", "전날", 1025, 159, 307, 30, 10, CHECK_BOX),
    ("EDITTEXT", None, 1026, 192, 306, 60, 12, FIELD),
    ("EDITTEXT", None, 1032, 255, 306, 40, 12, FIELD),
    ("EDITTEXT", None, 1033, 298, 306, 40, 12, FIELD),
    ("PUSHBUTTON", "추가", 1027, 7, 322, 45, 13, BUTTON),
    ("PUSHBUTTON", "수정", 1028, 56, 322, 45, 13, BUTTON),
    ("PUSHBUTTON", "삭제", 1029, 105, 322, 45, 13, BUTTON),
    ("PUSHBUTTON", "불러오기...", 1030, 229, 322, 53, 13, BUTTON),
    ("PUSHBUTTON", "저장...", 1031, 285, 322, 53, 13, BUTTON),
    ("LTEXT", "저장 폴더", -1, 7, 343, 40, 8, LABEL),
    ("EDITTEXT", None, 1040, 50, 341, 232, 12, FIELD),
    ("PUSHBUTTON", "찾아보기...", 1041, 285, 340, 53, 13, BUTTON),
    ("LTEXT", "만들 파일", -1, 7, 357, 40, 8, LABEL),
    # 130 is the static control's class by its number.
    f'CONTROL "", 1042, 130, {CONTROL | SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS:#x}, 50, 357, 288, 8',
    f'CONTROL "", 1050, "MSCTLS_PROGRESS32", {CONTROL | WS_BORDER:#x}, 7, 371, 222, 11',
    ("PUSHBUTTON", "취소", 1051, 233, 370, 50, 13, BUTTON | WS_DISABLED),
    ("PUSHBUTTON", "초기화", 1052, 288, 370, 50, 13, BUTTON),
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
          f"dialog 310 is a 345 by 390 extended dialog in the shell font: {dialog[:5]}")
    controls = [parse_control(line) for line in dialog[len(DIALOG_HEADER) + 1:-1]]
    first = controls[:len(DIALOG_CONTROLS)]
    added = controls[len(DIALOG_CONTROLS):]
    check(first == DIALOG_CONTROLS, "dialog 310 holds its seven first controls in order")
    check(added == ADDED_CONTROLS, "and the choices, the family table and the run after them")
    for expected, found in zip(DIALOG_CONTROLS + ADDED_CONTROLS,
                               controls + [None] * len(DIALOG_CONTROLS + ADDED_CONTROLS)):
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
