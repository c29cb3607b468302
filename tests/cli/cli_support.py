# SPDX-License-Identifier: MIT
"""Runs moonsheet-cli (path in MOONSHEET_CLI) the way a user would."""
import os
import subprocess

CLI = os.environ["MOONSHEET_CLI"]


def file_name(first, last, suffix=""):
    """The file's default name; suffix names the family days it carries."""
    return f"음력calendar{first}년01월~{last}년12월{suffix}.ics"


def progress_text(first, last):
    return f"시작 해: {first}년,\n마지막 해: {last}년.\n\nics파일 생성중..."


def run_cli(arguments, cwd, preexec_fn=None, environment=None):
    """environment: variables set for this run beside the test's own (LC_ALL
    for the language of the messages)."""
    return subprocess.run([CLI, *arguments], cwd=cwd, capture_output=True, text=True,
                          env={**os.environ, **(environment or {})},
                          preexec_fn=preexec_fn, timeout=600, check=False)
