# Shared by the scripts in this folder: the repository root, the Rust
# toolchain to use, how many build jobs to run, where the crates come from and
# the installer of Debian packages. Source it; do not run it.

# shellcheck shell=bash
# shellcheck disable=SC2034 # used by the scripts that source this file
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# rustup's toolchain lives in ~/.cargo/bin. Put it first when it exists: a
# distribution cargo in /usr/bin may be far older than the crate needs.
if [[ -n "${HOME:-}" && -x "$HOME/.cargo/bin/cargo" && ":$PATH:" != *":$HOME/.cargo/bin:"* ]]; then
  PATH="$HOME/.cargo/bin:$PATH"
  export PATH
fi

# Build jobs for make, CTest and the fuzzers (cargo picks its own): QUARLO_JOBS
# when set, else the cores this process may run on (nproc counts those of its
# CPU affinity and cpuset), fewer where a cgroup CPU quota allows fewer (a
# container often sees the host's cores, far more than it may use).
cgroup_cpus() {
  local quota period
  if [[ -r /sys/fs/cgroup/cpu.max ]]; then
    read -r quota period </sys/fs/cgroup/cpu.max
  elif [[ -r /sys/fs/cgroup/cpu/cpu.cfs_quota_us && -r /sys/fs/cgroup/cpu/cpu.cfs_period_us ]]; then
    quota="$(cat /sys/fs/cgroup/cpu/cpu.cfs_quota_us)"
    period="$(cat /sys/fs/cgroup/cpu/cpu.cfs_period_us)"
  fi
  [[ "${quota:-max}" =~ ^[0-9]+$ && "${period:-0}" =~ ^[1-9][0-9]*$ ]] || return 1
  echo $(((quota + period - 1) / period))
}
if [[ -n "${QUARLO_JOBS:-}" ]]; then
  [[ "$QUARLO_JOBS" =~ ^[1-9][0-9]*$ ]] || {
    printf '%s: QUARLO_JOBS is "%s"; it takes a number of jobs\n' "${0##*/}" "$QUARLO_JOBS" >&2
    exit 1
  }
  JOBS="$QUARLO_JOBS"
else
  JOBS="$(nproc 2>/dev/null || echo 2)"
  if quota_cpus="$(cgroup_cpus)" && ((quota_cpus < JOBS)); then JOBS="$quota_cpus"; fi
  if ((JOBS < 1)); then JOBS=1; fi
fi

# Where cargo takes the crates from (`cc` for the build script, `trybuild` for
# the compile-fail tests), chosen with QUARLO_CRATES:
# - debian (the default): Debian's packaged crates in DEBIAN_CRATES, offline,
#   so that no build needs the network. The scripts install the packages that
#   hold them (librust-cc-dev, librust-trybuild-dev) where they are missing.
# - registry: cargo as the contributor has set it up (the public registry, or
#   the mirror their own cargo configuration names); the scripts add nothing.
# The choice goes on cargo's command line only, as DEBIAN_CRATES_CONFIG,
# which every cargo command on the repository's crates takes; nothing
# committed configures cargo. QUARLO_DEBIAN_CRATES names another folder
# laid out as Debian's.
QUARLO_CRATES="${QUARLO_CRATES:-debian}"
DEBIAN_CRATES="${QUARLO_DEBIAN_CRATES:-/usr/share/cargo/registry}"
case "$QUARLO_CRATES" in
debian)
  DEBIAN_CRATES_CONFIG=(
    --offline
    --config 'source.crates-io.replace-with="debian"'
    --config "source.debian.directory=\"$DEBIAN_CRATES\""
  )
  ;;
registry) DEBIAN_CRATES_CONFIG=() ;;
*)
  printf '%s: QUARLO_CRATES is "%s"; it takes debian (the default) or registry\n' "${0##*/}" "$QUARLO_CRATES" >&2
  exit 1
  ;;
esac
# The Python drivers (scripts/debian_crates.py) read the same two variables.
export QUARLO_CRATES QUARLO_DEBIAN_CRATES="$DEBIAN_CRATES"

# The oldest cargo that reads the repository's Cargo.lock (lock file version
# 4). Users of the published crate need only the crate's rust-version.
CARGO_MINIMUM="1.78"

banner() {
  printf '\n===== %s =====\n' "$*"
}

die() {
  printf '%s: %s\n' "${0##*/}" "$*" >&2
  exit 1
}

require_cargo() {
  command -v cargo >/dev/null 2>&1 ||
    die "cargo not found (looked on PATH and in ~/.cargo/bin). Install Rust's stable toolchain with rustup first."
  local version
  version="$(cargo --version | awk '{print $2}')"
  version_at_least "$version" "$CARGO_MINIMUM" ||
    die "$(command -v cargo) is cargo $version; the repository needs cargo $CARGO_MINIMUM or later (its Cargo.lock is lock file version 4). With rustup: rustup update stable"
}

# version_at_least VERSION MINIMUM: VERSION (x.y.z, perhaps with a suffix) is
# MINIMUM (x.y) or later.
version_at_least() {
  local major minor want_major want_minor
  IFS=. read -r major minor _ <<<"$1"
  IFS=. read -r want_major want_minor _ <<<"$2"
  ((major > want_major || (major == want_major && ${minor%%[!0-9]*} >= want_minor)))
}

# --- installing what the scripts need (Debian or Ubuntu) ----------------------

# package_present PACKAGE: what the scripts use of the Debian package is there
# (its tool, its header or its crate), installed by apt or otherwise.
package_present() {
  case "$1" in
  clang) command -v clang++ >/dev/null 2>&1 ;;
  nodejs) command -v node >/dev/null 2>&1 ;;
  g++ | cmake | make | ccache | clang-format | python3 | unifdef | npm) command -v "$1" >/dev/null 2>&1 ;;
  libgtest-dev) [[ -f /usr/include/gtest/gtest.h ]] || dpkg_installed libgtest-dev ;;
  librust-cc-dev) compgen -G "$DEBIAN_CRATES/cc-1.*/Cargo.toml" >/dev/null ;;
  librust-trybuild-dev) compgen -G "$DEBIAN_CRATES/trybuild-*/Cargo.toml" >/dev/null ;;
  *) dpkg_installed "$1" ;;
  esac
}

dpkg_installed() {
  [[ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" == installed ]]
}

# crate_packages NAME...: the Debian packages that hold the crates NAME (cc,
# trybuild) where the crates come from Debian; none with the registry.
crate_packages() {
  [[ "$QUARLO_CRATES" == debian ]] || return 0
  local name
  for name in "$@"; do echo "librust-$name-dev"; done
}

# install_packages PACKAGE...: installs those of the Debian packages that are
# not present, with apt-get as root; otherwise stops, saying what to install.
install_packages() {
  local absent=() package
  for package in "$@"; do
    package_present "$package" || absent+=("$package")
  done
  ((${#absent[@]} == 0)) && return 0
  local hint=""
  if [[ " ${absent[*]} " == *" librust-"* ]]; then
    hint=" (or take the crates from the registry: QUARLO_CRATES=registry)"
  fi
  [[ "$(id -u)" == 0 ]] ||
    die "missing: ${absent[*]}. Install them first, e.g. sudo apt-get install ${absent[*]}$hint"
  command -v apt-get >/dev/null 2>&1 ||
    die "missing: ${absent[*]}, and apt-get is not there to install them (Debian or Ubuntu)$hint"
  echo "installing: ${absent[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${absent[@]}"
  local still=()
  for package in "${absent[@]}"; do
    package_present "$package" || still+=("$package")
  done
  ((${#still[@]} == 0)) || die "still missing after installing: ${still[*]}"
}

# npm_has DIR NAME VERSION: whether npm installed NAME at VERSION under DIR.
npm_has() {
  [[ -f "$1/node_modules/$2/package.json" &&
    "$(node -p "require('$1/node_modules/$2/package.json').version")" == "$3" ]]
}

# npm_tool PACKAGE VERSION: the folder of the npm PACKAGE at VERSION, a tool
# of the checks, installed under build/tools (never committed) when it is not
# there yet, with the machine's npm (else Debian's).
npm_tool() {
  local dir="$ROOT/build/tools/$1@$2"
  if [[ ! -f "$dir/node_modules/$1/package.json" ]]; then
    install_packages nodejs npm
    mkdir -p "$dir"
    npm install --prefix "$dir" --no-audit --no-fund --loglevel=error "$1@$2" >&2 ||
      die "npm could not install $1@$2"
  fi
  npm_has "$dir" "$1" "$2" || die "$dir holds another version of $1 than $2"
  echo "$dir/node_modules/$1"
}

# --- shapes the check scripts share -------------------------------------------

# scratch_crate DIR NAME MAIN_RS DEPENDENCY...: a binary crate of its own
# workspace in DIR, named NAME, whose src/main.rs is MAIN_RS and whose
# [dependencies] are the DEPENDENCY lines (`quarlo = { path = "..." }`).
scratch_crate() {
  local dir="$1" name="$2" main="$3"
  shift 3
  mkdir -p "$dir/src"
  {
    printf '[package]\nname = "%s"\nversion = "0.0.0"\nedition = "2021"\npublish = false\n\n' "$name"
    printf '[dependencies]\n'
    printf '%s\n' "$@"
    printf '\n[workspace]\n'
  } >"$dir/Cargo.toml"
  printf '%s\n' "$main" >"$dir/src/main.rs"
}

# expect_runtime_calls LOG WHAT: the output in LOG shows the stand-in
# runtime's record of a program that ran a macro's runtime (`runtime calls:
# ..., block_on`); otherwise stops, showing the end of LOG and saying that
# WHAT did not run its runtime.
expect_runtime_calls() {
  grep -q 'runtime calls: .*block_on' "$1" && return
  tail -n 20 "$1" >&2
  die "$2 did not report the runtime calls of its macros (the end of its output above)"
}

# copy_tree DEST [PATH...]: the work tree copied into DEST as the build sees
# it, without git's folder, build output (target, build, build-*) and the
# top-level PATHs given.
copy_tree() {
  local dest="$1" excludes=(--exclude=./.git --exclude=./target --exclude=./build --exclude='./build-*') path
  shift
  for path in "$@"; do excludes+=("--exclude=./$path"); done
  mkdir -p "$dest"
  tar -c -C "$ROOT" "${excludes[@]}" . | tar -x -C "$dest"
}

# build_script_says REASON FIELD: reads cargo's messages (--message-format=json)
# on the standard input and prints FIELD of each REASON message about the build
# script of quarlo-macros, one value a line: `compiler-artifact filenames`
# (the built script), `build-script-executed out_dir` (the folder it wrote).
# Stops when there is none.
build_script_says() {
  local said
  said="$(python3 -c '
import json, sys
reason, field = sys.argv[1:]
for line in sys.stdin:
    m = json.loads(line)
    if m.get("reason") != reason or "quarlo-macros" not in m.get("package_id", ""):
        continue
    if "target" in m and "custom-build" not in m["target"]["kind"]:
        continue
    value = m[field]
    print("\n".join(value) if isinstance(value, list) else value)
' "$1" "$2")" || die "cargo's messages could not be read"
  [[ -n "$said" ]] || die "cargo gave no $1 message with $2 for the build script of quarlo-macros"
  printf '%s\n' "$said"
}

# clang_major: the major version of clang++ (14 for Debian 12's), which names
# the folder of its other tools (/usr/lib/llvm-14/bin) and its packages.
clang_major() {
  local major
  major="$(clang++ --version | sed -n -E 's/.*clang version ([0-9]+).*/\1/p' | head -n 1)"
  [[ -n "$major" ]] || die "cannot read clang's version from: $(clang++ --version | head -n 1)"
  echo "$major"
}

# logging_wrapper FILE LOG [COMMAND...]: writes FILE, a program that adds a
# line to LOG for each call (its own name, then its arguments) and then runs
# COMMAND with those arguments; with no COMMAND it runs its arguments as a
# command, as a compiler cache does. COMMAND `false` makes a compiler that
# must never run.
logging_wrapper() {
  local file="$1" log="$2" command=""
  shift 2
  if (($#)); then command="$(printf '%q ' "$@")"; fi
  printf '#!/bin/sh\nprintf "%%s\\n" "%s $*" >>%q\nexec %s"$@"\n' "${file##*/}" "$log" "$command" >"$file"
  chmod +x "$file"
}
