"""Optimisation level of the C++ core: what each level costs at build time
and what it saves at expansion time, measured side by side in one run.

For each level (passed through CXXFLAGS, which the build script appends after
its own flags, so the last `-O` wins): the cold build of the macros crate at
-j2, the engine's typical calls, and `macro_expand_crate` of the 4,000-call
crate against the same floor.
"""

import os
import shutil
import statistics

import engine
import expand
import harness
from harness import say

LEVELS = ["-O0", "-O1", "-Os", "-O2"]


def tag(level):
    return level.lstrip("-")


def cold_build(level):
    target = os.path.join(harness.GEN, f"cold-flags-{tag(level)}")
    shutil.rmtree(target, ignore_errors=True)
    env = harness.environment(CARGO_TARGET_DIR=target, CARGO_INCREMENTAL=0, CXXFLAGS=level)
    cmd = [harness.cargo(), "build", *harness.DEBIAN_CRATES, "-q", "-j", "2", "-p", "quarlo-macros",
           "--manifest-path", os.path.join(harness.SOURCE, "Cargo.toml")]
    return harness.run_timed(cmd, env=env)


def expand_env(level, base_env):
    env = dict(base_env)
    env["CARGO_TARGET_DIR"] = os.path.join(harness.GEN, f"target-flags-{tag(level)}")
    env["CXXFLAGS"] = level
    return env


def measure(runs, cold_runs, reps):
    say(f"== optimisation level of the C++ core ({runs} expansion runs, {cold_runs} cold builds)")
    base, env, toolchain = expand.passes_setup()
    if not expand.warm("many"):
        return None
    rows = {level: {"wall": [], "cpu": [], "expand": [], "floor": []} for level in LEVELS}
    for _ in range(cold_runs):
        for level in LEVELS:
            result = cold_build(level)
            if not result.ok:
                harness.fail(f"cold build with CXXFLAGS={level} failed")
                harness.fail(harness.first_lines(result.stderr))
                return None
            rows[level]["wall"].append(result.wall)
            rows[level]["cpu"].append(result.cpu)
    for level in LEVELS:
        expand.run_passes("many", "ours", base, expand_env(level, env))
    expand.run_passes("many", "floor", base, env)
    for _ in range(runs):
        for level in LEVELS:
            _, floor = expand.run_passes("many", "floor", base, env)
            _, ours = expand.run_passes("many", "ours", base, expand_env(level, env))
            rows[level]["floor"].append(floor["macro_expand_crate"])
            rows[level]["expand"].append(ours["macro_expand_crate"])
    typical = {}
    for level in LEVELS:
        binary = engine.build(f"{level} -fPIC -fvisibility=hidden")
        result = engine.run(binary, reps) if binary else None
        entry = result[0].get("BM_test_typical") if result else None
        typical[level] = engine.micros(entry) if entry else float("nan")
    say("%-6s %12s %12s %14s %16s %18s" % (
        "level", "cold wall", "cold cpu", "typical test", "expand ratio", "expand over floor"))
    for level in LEVELS:
        r = rows[level]
        ratio = statistics.median(o / f for f, o in zip(r["floor"], r["expand"]))
        over = statistics.median(o - f for f, o in zip(r["floor"], r["expand"]))
        say("%-6s %10.2f s %10.2f s %11.2f us %15.3fx %16.3f s" % (
            level, statistics.median(r["wall"]), statistics.median(r["cpu"]), typical[level],
            ratio, over))
    say(f"(cold: -j2, median of {cold_runs}; expand: {toolchain} macro_expand_crate of the "
        "4,000-call crate, paired with the floor; typical test: engine, cpu time)")
    return rows
