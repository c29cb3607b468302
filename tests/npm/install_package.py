#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The scratch projects the npm package's tests use, made as a user makes them.

    install_package.py package TARBALL PROJECT VERSION
        a fresh project with the tarball installed by `npm install`, offline,
        with an empty cache and an unreachable registry: nothing can be
        fetched, so the package needs nothing from the network
    install_package.py consumer TARBALL PROJECT SOURCES CACHE
        a fresh project of the TypeScript consumer's files (SOURCES) that
        depends on the tarball, with its development tools (TypeScript,
        esbuild) from the npm registry; CACHE keeps what was fetched"""

import json
import pathlib
import shutil
import subprocess
import sys
import tempfile

# The development tools of the TypeScript consumer, at fixed versions.
DEV_TOOLS = {"typescript": "5.9.3", "esbuild": "0.28.2"}
# A registry address that answers nothing: any fetch fails at once.
DEAD_REGISTRY = "http://127.0.0.1:9/"


def npm(project, *arguments):
    command = ["npm", *arguments, "--no-audit", "--no-fund", "--loglevel=warn"]
    result = subprocess.run(command, cwd=project, capture_output=True, text=True, check=False)
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return result


def install_package(tarball, project, version):
    tarball = pathlib.Path(tarball).resolve()
    project = pathlib.Path(project)
    shutil.rmtree(project, ignore_errors=True)
    project.mkdir(parents=True)
    (project / "package.json").write_text(json.dumps(
        {"name": "selenday-consumer", "version": "1.0.0", "private": True, "type": "module"},
        indent=2) + "\n", encoding="utf-8")
    with tempfile.TemporaryDirectory() as cache:
        npm(project, "install", "--offline", f"--cache={cache}", f"--registry={DEAD_REGISTRY}",
            "--ignore-scripts", str(tarball))
    installed = json.loads((project / "node_modules/selenday/package.json").read_text("utf-8"))
    if installed["version"] != version:
        sys.exit(f"installed selenday {installed['version']}, not {version}")
    # The package brings nothing else: its lock holds the project and itself.
    lock = json.loads((project / "package-lock.json").read_text("utf-8"))
    others = sorted(name for name in lock["packages"] if name not in ("", "node_modules/selenday"))
    if others:
        sys.exit(f"the package brought other packages: {others}")
    print(f"selenday {version} installed into {project} offline, from an empty cache, "
          "with an unreachable registry")


def install_consumer(tarball, project, sources, cache):
    tarball = pathlib.Path(tarball).resolve()
    project = pathlib.Path(project)
    shutil.rmtree(project, ignore_errors=True)
    shutil.copytree(sources, project)
    (project / "package.json").write_text(json.dumps({
        "name": "selenday-typescript-consumer", "version": "1.0.0", "private": True,
        "type": "module",
        "dependencies": {"selenday": f"file:{tarball}"},
        "devDependencies": DEV_TOOLS,
    }, indent=2) + "\n", encoding="utf-8")
    # Their install scripts are not needed: esbuild's binary comes as a
    # package of its own.
    npm(project, "install", "--prefer-offline", f"--cache={pathlib.Path(cache).resolve()}",
        "--ignore-scripts")
    for name, version in DEV_TOOLS.items():
        found = json.loads((project / "node_modules" / name / "package.json").read_text("utf-8"))
        if found["version"] != version:
            sys.exit(f"{name} {found['version']} installed, not {version}")
    print(f"{project}: selenday from {tarball.name}, "
          + ", ".join(f"{name} {version}" for name, version in DEV_TOOLS.items()))


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "package":
        install_package(*sys.argv[2:])
    elif len(sys.argv) == 6 and sys.argv[1] == "consumer":
        install_consumer(*sys.argv[2:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
