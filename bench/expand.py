"""Expansion against the floor: `cargo check` of each generated crate and
rustc's own `macro_expand_crate` time, ours against the hand-written floor.

Every run touches the crate's source first and checks with incremental
compilation off, so each sample is one full check of that crate alone (its
dependencies are built once, in the warm-up).
"""

import os
import re

import gen
import harness
from harness import Comparison, say

WORKLOADS = {
    # name: (expansion target, whole-check target)
    "many": (1.20, 1.03),
    "huge": (1.10, None),
}

PASS_LINE = re.compile(r"time:\s+([0-9.]+);.*\s(\S+)\s*$")


def crate_dir(workload, side):
    return os.path.join(harness.GEN, f"{workload}-{side}")


def generate():
    gen.write_all(harness.GEN)


def check_command():
    return [harness.cargo(), "check", *harness.DEBIAN_CRATES, "--tests", "-q"]


def stable_env():
    return harness.environment(
        CARGO_TARGET_DIR=os.path.join(harness.GEN, "target"), CARGO_INCREMENTAL=0
    )


def passes_setup():
    """The toolchain, target folder and environment for `-Z` flags."""
    if harness.has_nightly():
        cmd = [harness.cargo(), "+nightly", "rustc", *harness.DEBIAN_CRATES]
        env = harness.environment(
            CARGO_TARGET_DIR=os.path.join(harness.GEN, "target-nightly"), CARGO_INCREMENTAL=0
        )
        return cmd, env, "nightly"
    cmd = [harness.cargo(), "rustc", *harness.DEBIAN_CRATES]
    env = harness.environment(
        CARGO_TARGET_DIR=os.path.join(harness.GEN, "target-bootstrap"),
        CARGO_INCREMENTAL=0,
        RUSTC_BOOTSTRAP=1,
    )
    return cmd, env, "stable+RUSTC_BOOTSTRAP"


def passes_command(base, extra):
    return base + ["--profile", "check", "--lib", "-q", "--", "--test"] + extra


def run_check(workload, side):
    crate = crate_dir(workload, side)
    harness.touch(os.path.join(crate, "src", "lib.rs"))
    return harness.run_timed(check_command(), cwd=crate, env=stable_env())


def run_passes(workload, side, base, env):
    crate = crate_dir(workload, side)
    harness.touch(os.path.join(crate, "src", "lib.rs"))
    result = harness.run_timed(passes_command(base, ["-Ztime-passes"]), cwd=crate, env=env)
    times = {}
    for line in (result.stderr + result.stdout).splitlines():
        m = PASS_LINE.search(line)
        if m and m.group(2) not in times:
            times[m.group(2)] = float(m.group(1))
    return result, times


def warm(workload):
    """Builds the dependencies and makes sure both crates check cleanly."""
    ok = True
    for side in ("floor", "ours"):
        result = run_check(workload, side)
        if not result.ok:
            harness.fail(f"{workload}-{side}: cargo check failed; skipping {workload}")
            harness.fail(harness.first_lines(result.stderr))
            ok = False
    return ok


def measure(workload, runs):
    """Prints the whole-check and the expansion-phase comparisons."""
    expansion_target, check_target = WORKLOADS[workload]
    say(f"== {workload}: expansion against the floor ({runs} interleaved runs)")
    if not warm(workload):
        return None
    check = Comparison(f"{workload}: cargo check --tests (wall)")
    check_cpu = Comparison(f"{workload}: cargo check --tests (cpu)")
    for _ in range(runs):
        floor = run_check(workload, "floor")
        ours = run_check(workload, "ours")
        check.add(floor.wall, ours.wall)
        check_cpu.add(floor.cpu, ours.cpu)
    say(check.line(check_target))
    say(check_cpu.line())

    base, env, toolchain = passes_setup()
    expand = Comparison(f"{workload}: macro_expand_crate ({toolchain})")
    total = Comparison(f"{workload}: rustc total ({toolchain})")
    for side in ("floor", "ours"):
        run_passes(workload, side, base, env)
    for _ in range(runs):
        (floor, ft), (ours, ot) = (run_passes(workload, s, base, env) for s in ("floor", "ours"))
        if "macro_expand_crate" not in ft or "macro_expand_crate" not in ot:
            harness.fail(f"{workload}: no macro_expand_crate line in -Z time-passes output")
            harness.fail(harness.first_lines(floor.stderr + ours.stderr))
            return None
        expand.add(ft["macro_expand_crate"], ot["macro_expand_crate"])
        total.add(ft.get("total", floor.wall), ot.get("total", ours.wall))
    say(expand.line(expansion_target))
    say(total.line())
    return {"check": check, "check_cpu": check_cpu, "expand": expand, "total": total}


# Test harness items carry the source position of each test, which differs
# between the two crates by construction.
POSITION = re.compile(r"(start_line|start_col|end_line|end_col): \d+")


def expanded(workload, side, base, env):
    crate = crate_dir(workload, side)
    harness.touch(os.path.join(crate, "src", "lib.rs"))
    result = harness.run_timed(passes_command(base, ["-Zunpretty=expanded"]), cwd=crate, env=env)
    return result, POSITION.sub(r"\1: N", result.stdout)


# The pretty printer spaces tokens built by a macro differently from tokens
# read from source (`clippy :: expect_used` against `clippy::expect_used`)
# and wraps lines by their width, so the texts are compared without blanks.
BLANKS = re.compile(r"\s+")


def verify(workload):
    """Compares the fully expanded code of ours and of the floor; both are
    kept as `target-gen/<workload>-<side>.expanded.rs` for a closer look."""
    base, env, _ = passes_setup()
    texts = {}
    for side in ("floor", "ours"):
        result, text = expanded(workload, side, base, env)
        if not result.ok:
            harness.fail(f"{workload}-{side}: expansion failed")
            harness.fail(harness.first_lines(result.stderr))
            return False
        with open(os.path.join(harness.GEN, f"{workload}-{side}.expanded.rs"), "w") as f:
            f.write(text)
        texts[side] = BLANKS.sub("", text)
    floor, ours = texts["floor"], texts["ours"]
    if floor == ours:
        say(f"{workload}: ours and the floor expand to the same code")
        return True
    at = next((i for i, (x, y) in enumerate(zip(floor, ours)) if x != y), min(len(floor), len(ours)))
    say(f"{workload}: ours and the floor differ after expansion (blanks removed), first at:")
    say(f"    floor| {floor[max(0, at - 60) : at + 60]}")
    say(f"    ours | {ours[max(0, at - 60) : at + 60]}")
    return False
