"""The C++ engine alone: builds `quarlo_bench` (Google Benchmark) with the
core compiled as the build script compiles it, runs it with repetitions and prints
the medians, the per-token cost of long bodies and how it scales.
"""

import json
import os
import re
import shutil
import subprocess

import harness
from harness import say

BUILD = os.path.join(harness.GEN, "engine")
# The core as the build script compiles it: bench/CMakeLists.txt reads the flags
# and the cold sources' level from core-build.txt.
BUILD_RS_FLAGS = None


def build(core_flags=BUILD_RS_FLAGS):
    cmake = shutil.which("cmake")
    if cmake is None:
        harness.fail("cmake is missing (Debian: apt-get install cmake)")
        return None
    source = os.path.join(harness.SOURCE, "bench")
    configure = [cmake, "-S", source, "-B", BUILD, "-DCMAKE_BUILD_TYPE="]
    # Configured afresh each time, so cached flags of an earlier build do not stay.
    configure += ["-UQUARLO_CORE_FLAGS", "-UQUARLO_COLD_FLAGS"]
    if core_flags is not None:
        # Other flags stand for a user's CXXFLAGS, whose level wins for every file.
        configure += [f"-DQUARLO_CORE_FLAGS={core_flags}", "-DQUARLO_COLD_FLAGS="]
    cache = os.path.join(BUILD, "CMakeCache.txt")
    if os.path.exists(cache) and f"CMAKE_HOME_DIRECTORY:INTERNAL={source}\n" not in open(cache).read():
        shutil.rmtree(BUILD)
    for cmd in (configure, [cmake, "--build", BUILD, "-j", str(os.cpu_count() or 2)]):
        proc = subprocess.run(cmd, capture_output=True, text=True)
        if proc.returncode != 0:
            harness.fail("building the engine benchmark failed:")
            harness.fail(harness.first_lines(proc.stdout + proc.stderr, 20))
            return None
    binary = os.path.join(BUILD, "quarlo_bench")
    if not os.path.exists(binary):
        harness.fail("no quarlo_bench: Google Benchmark is missing (Debian: libbenchmark-dev)")
        return None
    return binary


def run(binary, repetitions):
    proc = subprocess.run(
        [
            binary,
            f"--benchmark_repetitions={repetitions}",
            "--benchmark_report_aggregates_only=true",
            "--benchmark_format=json",
        ],
        capture_output=True,
        text=True,
    )
    try:
        report = json.loads(proc.stdout)
    except json.JSONDecodeError:
        harness.fail("quarlo_bench gave no report:")
        harness.fail(harness.first_lines(proc.stdout + proc.stderr))
        return None
    medians, errors = {}, {}
    for entry in report.get("benchmarks", []):
        name = entry.get("run_name", entry["name"])
        if entry.get("error_occurred"):
            errors[name] = entry.get("error_message", "error")
        elif entry.get("aggregate_name") == "median":
            medians[name] = entry
    return medians, errors


def instructions(binary, name, collect="quarlo::dispatch*"):
    """Instructions of one call of benchmark `name` (valgrind's callgrind
    counts them the same on a busy machine), or None without valgrind."""
    valgrind = shutil.which("valgrind")
    if valgrind is None:
        return None
    out = os.path.join(BUILD, "callgrind.out")
    proc = subprocess.run(
        [valgrind, "--tool=callgrind", f"--callgrind-out-file={out}",
         f"--toggle-collect={collect}", binary, f"--benchmark_filter=^{name}$",
         "--benchmark_min_time=1e-9", "--benchmark_format=json"],
        capture_output=True, text=True,
    )
    counted = re.search(r"Collected : (\d+)", proc.stderr)
    try:
        runs = json.loads(proc.stdout)["benchmarks"][0]["iterations"]
    except (json.JSONDecodeError, KeyError, IndexError):
        return None
    return int(counted.group(1)) / runs if counted and runs else None


def micros(entry):
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[entry.get("time_unit", "ns")]
    return entry["cpu_time"] * scale


def measure(repetitions):
    say(f"== C++ engine (Google Benchmark, median of {repetitions} repetitions, cpu time)")
    binary = build()
    if binary is None:
        return None
    result = run(binary, repetitions)
    if result is None:
        return None
    medians, errors = result
    for name, message in sorted(errors.items()):
        say(f"{name:<44} skipped: {message}")
    targets = {"BM_test_typical": 5.0}
    for name in ("BM_test_typical", "BM_main_typical", "BM_copy_only", "BM_select_64",
                 "BM_ffi_test_typical", "BM_ffi_huge_nested"):
        if name not in medians:
            continue
        entry = medians[name]
        tokens = entry.get("tokens_in")
        extra = f"  ({int(tokens)} tokens in)" if tokens else ""
        if name in targets:
            met = micros(entry) <= targets[name]
            extra += "  (target <= %.1f us: %s)" % (targets[name], "met" if met else "MISSED")
        say("%-44s %10.3f us%s" % (name, micros(entry), extra))
    per_token = {}
    for n in (1000, 10000, 100000):
        entry = medians.get(f"BM_statements/{n}")
        if entry is None:
            continue
        tokens = entry.get("tokens_in", 0) or 1
        per_token[n] = micros(entry) * 1e3 / tokens
        say("%-44s %10.3f us  %6.2f ns per token (%d tokens)" % (
            f"BM_statements/{n}", micros(entry), per_token[n], tokens))
    if 1000 in per_token and 100000 in per_token:
        say("%-44s %10.3fx  (1.00 = linear in top-level tokens)" % (
            "per-token time, 100,000 vs 1,000 statements", per_token[100000] / per_token[1000]))
    counts = {}
    for name, collect in (("BM_test_typical", None), ("BM_main_typical", None),
                          ("BM_select_64", None), ("BM_ffi_test_typical", "quarlo_expand"),
                          ("BM_ffi_huge_nested", "quarlo_expand"),
                          ("BM_statements/1000", None), ("BM_statements/100000", None)):
        n = instructions(binary, name, collect or "quarlo::dispatch*")
        if n is None:
            break
        counts[name] = n
        say("%-44s %12.0f instructions per call" % (name, n))
    if "BM_statements/1000" in counts and "BM_statements/100000" in counts:
        tokens = {n: medians[f"BM_statements/{n}"].get("tokens_in", 1) for n in (1000, 100000)}
        say("%-44s %10.3fx  (instructions per token; 1.00 = linear)" % (
            "per-token work, 100,000 vs 1,000 statements",
            (counts["BM_statements/100000"] / tokens[100000])
            / (counts["BM_statements/1000"] / tokens[1000])))
    return medians
