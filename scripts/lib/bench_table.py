# SPDX-License-Identifier: MIT
"""Prints the results of selenday_bench (its JSON output) as the rows of the
performance table in README.md."""
import json
import sys

LABELS = {
    "BM_SolarToLunar/2024": "`SolarToLunar`, days of 2024",
    "BM_SolarToLunar/1000": "`SolarToLunar`, days of 1000",
    "BM_SolarToLunar/-2000": "`SolarToLunar`, days of -2000",
    "BM_LunarToSolar": "`LunarToSolar`, lunar 2024",
}


def main(path):
    with open(path, encoding="utf-8") as f:
        runs = {b["name"]: b for b in json.load(f)["benchmarks"]}
    print("| Case | Library, µs/call | Literal algorithm, µs/call | Ratio |")
    print("|---|---:|---:|---:|")
    for name, label in LABELS.items():
        library = runs.get(name)
        literal = runs.get(name.replace("BM_", "BM_Reference", 1))
        if library is None or literal is None:
            continue
        fast, slow = library["cpu_time"], literal["cpu_time"]
        print(f"| {label} | {fast:.2f} | {slow:.1f} | {slow / fast:.0f}x |")
    whole = runs.get("BM_WholeRange/iterations:1")
    if whole is not None:
        fast, slow = whole["library_us_per_call"], whole["reference_us_per_call"]
        print(f"| `SolarToLunar`, mean over every day of {whole['first_year']:.0f} to "
              f"{whole['last_year']:.0f} "
              f"(literal: every {whole['reference_stride']:.0f}th day) "
              f"| {fast:.2f} | {slow:.1f} | {whole['speedup']:.0f}x |")


if __name__ == "__main__":
    main(sys.argv[1])
