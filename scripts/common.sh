# Shared by the scripts in this folder: the repository root, the Rust
# toolchain to use and how many build jobs to run. Source it; do not run it.

# shellcheck shell=bash
# shellcheck disable=SC2034 # used by the scripts that source this file
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# rustup's toolchain lives in ~/.cargo/bin. Put it first when it exists: a
# distribution cargo in /usr/bin may be far older than the crate needs.
if [[ -n "${HOME:-}" && -x "$HOME/.cargo/bin/cargo" && ":$PATH:" != *":$HOME/.cargo/bin:"* ]]; then
  PATH="$HOME/.cargo/bin:$PATH"
  export PATH
fi

# Build jobs: what the machine reports, but at most 4 (containers often report
# the host's cores, far more than they may use).
JOBS="$(nproc 2>/dev/null || echo 2)"
if ((JOBS > 4)); then JOBS=4; fi
if ((JOBS < 1)); then JOBS=1; fi

banner() {
  printf '\n===== %s =====\n' "$*"
}

die() {
  printf '%s: %s\n' "${0##*/}" "$*" >&2
  exit 1
}

require_cargo() {
  command -v cargo >/dev/null 2>&1 ||
    die "cargo not found (looked on PATH and in ~/.cargo/bin). Install Rust (with rustup) first."
}
