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

# Debian's packaged crates (`cc` for the build script, `trybuild` for the
# compile-fail tests), so that no build needs the network. Passed to cargo on
# its command line only: a contributor who uses the public registry keeps
# using it. Every cargo command on the repository's crates takes them.
DEBIAN_CRATES="/usr/share/cargo/registry"
DEBIAN_CRATES_CONFIG=(
  --offline
  --config 'source.crates-io.replace-with="debian"'
  --config "source.debian.directory=\"$DEBIAN_CRATES\""
)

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
