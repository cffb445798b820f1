"""What the clean build compiles, counted in instructions: the C++ core's
unity files, each with the very command line the build script ran, and the
build script's own compile by rustc.

For each side (the measured commit, and with `--compile-base REV` another
one) and each job count (`-j2`, where the build script writes two unity
files, and cargo's default, where it writes up to four), the macros crate is
built from an empty target folder. The build script records every compiler
command next to its unity file (`quarlo_core_N.command`); each is then run
again under `valgrind --tool=cachegrind --cache-sim=no --trace-children=yes`,
which counts every process it starts (the driver, `cc1plus`, the assembler).
The build script's compile is `cargo build -v`'s rustc command for
`build_script_build`, run again under the same tool. Instruction counts do
not move with the machine's load, so one run a side is enough.
"""

import glob
import os
import re
import shlex
import shutil
import subprocess
from concurrent.futures import ThreadPoolExecutor

import harness
from harness import say

ASSIGNMENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*=")
SUMMARY = re.compile(r"^summary:\s+(\d+)", re.M)
LEVEL = re.compile(r"^-O(.*)$")
# Valgrind runs at once; instruction counts do not depend on it.
PARALLEL = 4


def command_words(text):
    """The program and arguments of a command as Rust's `Command` prints it
    (`"g++" "-O1" …`, after any `KEY="value"` and `cd "dir" &&` it sets)."""
    words = shlex.split(text)
    if words[:1] == ["cd"] and "&&" in words:
        words = words[words.index("&&") + 1:]
    variables = {}
    while words and ASSIGNMENT.match(words[0]):
        key, _, value = words.pop(0).partition("=")
        variables[key] = value
    return variables, words


def instructions(words, out_dir, env=None, cwd=None):
    """Instructions of `words` and every process it starts."""
    os.makedirs(out_dir, exist_ok=True)
    for old in glob.glob(os.path.join(out_dir, "cg.*")):
        os.remove(old)
    result = subprocess.run(
        ["valgrind", "--tool=cachegrind", "--cache-sim=no", "--trace-children=yes", "-q",
         f"--cachegrind-out-file={out_dir}/cg.%p"] + words,
        env=env, cwd=cwd, capture_output=True, text=True,
    )
    if result.returncode != 0:
        harness.fail(f"under cachegrind, failed: {' '.join(words[:3])} …")
        harness.fail(harness.first_lines(result.stderr))
        return None
    total = 0
    for path in glob.glob(os.path.join(out_dir, "cg.*")):
        with open(path, encoding="utf-8", errors="replace") as f:
            found = SUMMARY.findall(f.read())
        total += sum(int(n) for n in found)
    return total


def build(source, target, jobs):
    """Builds the macros crate from `source` into an empty `target`; returns
    the verbose log, or None."""
    shutil.rmtree(target, ignore_errors=True)
    env = harness.environment(CARGO_TARGET_DIR=target, CARGO_INCREMENTAL=0)
    cmd = [harness.cargo(), "build", "-v", "-p", "quarlo-macros", *harness.DEBIAN_CRATES,
           "--manifest-path", os.path.join(source, "Cargo.toml")]
    if jobs:
        cmd += ["-j", str(jobs)]
    result = subprocess.run(cmd, env=env, capture_output=True, text=True)
    if result.returncode != 0:
        harness.fail(f"building {source} failed:")
        harness.fail(harness.first_lines(result.stderr))
        return None
    return result.stderr


def units(target):
    """(unity file, its level, command text) of every unity file compiled."""
    found = []
    for stamp in sorted(glob.glob(os.path.join(target, "debug", "build", "quarlo-macros-*", "out",
                                               "quarlo_core_*.command"))):
        with open(stamp) as f:
            text = f.read()
        _, words = command_words(text)
        levels = [m.group(1) for m in map(LEVEL.match, words) if m]
        found.append((os.path.basename(stamp)[:-len(".command")], "-O" + (levels[-1] if levels else "?"), text))
    return found


def script_command(log):
    for line in log.splitlines():
        line = line.strip()
        if line.startswith("Running `") and "--crate-name build_script_build" in line:
            return command_words(line[len("Running `"):].rstrip("`"))
    return None


def side(label, source, jobs):
    """{unity file: (level, instructions)} and the build script's compile."""
    target = os.path.join(harness.GEN, f"compile-{label}-j{jobs or 'default'}")
    log = build(source, target, jobs)
    if log is None:
        return None
    found = units(target)
    if not found:
        harness.fail(f"{label}: no unity-file commands under {target}")
        return None
    work = os.path.join(target, "cachegrind")

    def count(unit):
        name, _, text = unit
        return instructions(command_words(text)[1], os.path.join(work, name))

    with ThreadPoolExecutor(PARALLEL) as pool:
        counts = list(pool.map(count, found))
    if None in counts:
        return None
    script = None
    command = script_command(log)
    if command is not None:
        variables, words = command
        env = harness.environment(CARGO_TARGET_DIR=target)
        env.update(variables)
        script = instructions(words, os.path.join(work, "build-script"), env=env, cwd=source)
    return {name: (level, n) for (name, level, _), n in zip(found, counts)}, script


def millions(n):
    return f"{n / 1e6:,.0f}M"


def report(label, result):
    files, script = result
    parts = ", ".join(f"{level} {millions(n)}" for _, (level, n) in sorted(files.items()))
    say("   %-6s core %s in %d files (%s); build script %s" % (
        label, millions(sum(n for _, n in files.values())), len(files), parts,
        millions(script) if script else "?"))


def measure(base_rev=None):
    say("== compile: instructions of the core's unity files and of the build script (cachegrind)")
    if shutil.which("valgrind") is None:
        harness.fail("compile: needs valgrind (apt-get install valgrind)")
        return None
    sides = [("ours", harness.SOURCE)]
    if base_rev:
        commit, folder = harness.extract(base_rev)
        say(f"   against {commit}")
        sides.insert(0, ("base", folder))
    results = {}
    for jobs in (2, None):
        say(f"-- {'-j' + str(jobs) if jobs else 'default jobs'}")
        measured = {}
        for label, source in sides:
            result = side(label, source, jobs)
            if result is None:
                return None
            report(label, result)
            measured[label] = result
        if "base" in measured:
            ours, base = measured["ours"], measured["base"]
            core = sum(n for _, n in ours[0].values()) / sum(n for _, n in base[0].values())
            largest = max(n for _, n in ours[0].values()) / max(n for _, n in base[0].values())
            script = ours[1] / base[1] if ours[1] and base[1] else float("nan")
            say(f"   ours / base: core {core:.3f}x, largest file {largest:.3f}x, build script {script:.3f}x")
        results[jobs] = measured
    return results
