"""Debian's packaged crates as cargo options, for the Python drivers (the
benchmarks, the editor-server comparison, the rustc fuzzer): the macros'
build-dependency `cc` and the benchmark reference's syn, quote and
proc-macro2 come from there, so no build needs the network. The shell
scripts take the same options from scripts/common.sh. Passed on cargo's
command line only; nothing committed configures cargo to do it."""

DEBIAN_REGISTRY = "/usr/share/cargo/registry"
DEBIAN_CRATES = [
    "--offline",
    "--config",
    'source.crates-io.replace-with="debian"',
    "--config",
    f'source.debian.directory="{DEBIAN_REGISTRY}"',
]
