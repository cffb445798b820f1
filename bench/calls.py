"""Instructions per macro call inside rustc: a smaller crate of the `many`
kind (200 tests and 200 mains by default), checked under callgrind with
collection on only while the compiler runs an attribute macro, for ours and
for the floor.

The rustc command line comes from `cargo check -v` (the dependencies are
built first, outside valgrind), so exactly the crate's own check runs under
callgrind. Instruction counts do not move with the machine's load.
"""

import os
import random
import re
import shlex
import shutil
import subprocess

import gen
import harness
from harness import say

TESTS = 200
MAINS = 200
# The compiler's entry point for attribute macros (demangled, hashes and all,
# as callgrind sees it: `<rustc_expand[…]::proc_macro::AttrProcMacro as …>::expand`).
TOGGLE = "*proc_macro*AttrProcMacro*as*AttrProcMacro*expand"
ASSIGNMENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*=")
SUMMARY = re.compile(r"^(?:summary|totals):\s+(\d+)", re.M)


def crate_dir(side):
    return os.path.join(harness.GEN, f"calls-{side}")


def target_dir():
    return os.path.join(harness.GEN, "target-calls")


def write():
    """Writes calls-ours and calls-floor with the generator of `many`."""
    saved = gen.TESTS, gen.MAINS
    gen.TESTS, gen.MAINS = TESTS, MAINS
    try:
        ours, floor = gen.many(random.Random(6))
    finally:
        gen.TESTS, gen.MAINS = saved
    gen.write_crate(harness.GEN, "calls-ours", ours, harness.SOURCE)
    gen.write_crate(harness.GEN, "calls-floor", floor, harness.SOURCE)


def env():
    return harness.environment(CARGO_TARGET_DIR=target_dir(), CARGO_INCREMENTAL=0)


def rustc_command(side):
    """The environment and argument list cargo runs to check the crate."""
    crate = crate_dir(side)
    harness.touch(os.path.join(crate, "src", "lib.rs"))
    result = subprocess.run(
        [harness.cargo(), "check", *harness.DEBIAN_CRATES, "--tests", "-v"],
        cwd=crate, env=env(), capture_output=True, text=True,
    )
    if result.returncode != 0:
        harness.fail(f"calls-{side}: cargo check failed")
        harness.fail(harness.first_lines(result.stderr))
        return None
    name = f"calls_{side}"
    for line in result.stderr.splitlines():
        line = line.strip()
        if not line.startswith("Running `") or f"--crate-name {name} " not in line:
            continue
        words = shlex.split(line[len("Running `"):].rstrip("`"))
        variables = {}
        while words and ASSIGNMENT.match(words[0]):
            key, _, value = words.pop(0).partition("=")
            variables[key] = value
        return variables, words
    harness.fail(f"calls-{side}: no rustc command for {name} in `cargo check -v`")
    return None


def count(side):
    """Instructions spent in attribute macro expansion for one check."""
    command = rustc_command(side)
    if command is None:
        return None
    variables, words = command
    out = os.path.join(harness.GEN, f"calls-{side}.callgrind")
    run_env = env()
    run_env.update(variables)
    harness.touch(os.path.join(crate_dir(side), "src", "lib.rs"))
    result = subprocess.run(
        ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
         f"--toggle-collect={TOGGLE}", "--separate-threads=no"] + words,
        cwd=crate_dir(side), env=run_env, capture_output=True, text=True,
    )
    if result.returncode != 0 or not os.path.exists(out):
        harness.fail(f"calls-{side}: rustc under callgrind failed")
        harness.fail(harness.first_lines(result.stderr))
        return None
    with open(out, encoding="utf-8", errors="replace") as f:
        found = SUMMARY.findall(f.read())
    if not found or int(found[-1]) == 0:
        harness.fail(f"calls-{side}: callgrind saw no instructions in {TOGGLE}")
        return None
    return int(found[-1])


def measure(runs=1):
    """Prints instructions per call for the floor and ours, and their ratio."""
    calls = TESTS + MAINS
    say(f"== calls: instructions per macro call in rustc ({TESTS} tests + {MAINS} mains, callgrind)")
    if shutil.which("valgrind") is None:
        say("calls: skipped, valgrind is not installed")
        return {}
    write()
    per_call = {}
    for side in ("floor", "ours"):
        samples = []
        for _ in range(max(1, runs)):
            total = count(side)
            if total is None:
                return None
            samples.append(total)
        samples.sort()
        per_call[side] = samples[len(samples) // 2] / calls
    floor, ours = per_call["floor"], per_call["ours"]
    say("%-44s floor %10.0f  ours %10.0f  extra %10.0f  ratio %.1fx" % (
        "calls: instructions per macro call", floor, ours, ours - floor, ours / floor))
    return per_call
