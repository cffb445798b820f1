"""Where cargo takes the crates from, as cargo options, for the Python drivers
(the benchmarks, the editor-server comparison, the rustc fuzzer): the same
choice as scripts/common.sh makes for the shell scripts. With QUARLO_CRATES
unset or `debian`, Debian's packaged crates (the macros' build-dependency
`cc`, the benchmark reference's syn, quote and proc-macro2) offline, from
QUARLO_DEBIAN_CRATES or /usr/share/cargo/registry, so no build needs the
network; with `registry`, no option: cargo as the contributor set it up.
Passed on cargo's command line only; nothing committed configures cargo."""

import os
import sys

DEBIAN_REGISTRY = os.environ.get("QUARLO_DEBIAN_CRATES") or "/usr/share/cargo/registry"
CRATES_SOURCE = os.environ.get("QUARLO_CRATES") or "debian"

if CRATES_SOURCE == "debian":
    DEBIAN_CRATES = [
        "--offline",
        "--config",
        'source.crates-io.replace-with="debian"',
        "--config",
        f'source.debian.directory="{DEBIAN_REGISTRY}"',
    ]
elif CRATES_SOURCE == "registry":
    DEBIAN_CRATES = []
else:
    sys.exit(f'QUARLO_CRATES is "{CRATES_SOURCE}"; it takes debian (the default) or registry')
