//! Tells cargo what the core's build depends on, so that cargo alone decides
//! when the script runs again: the description, the C++ files (a folder
//! that holds nothing else is watched whole, so that a file added to it
//! counts; beside the crate's Rust and its documentation only the C++ files
//! themselves, so that an edit of those does not compile the core again),
//! the compiler, and the variables `cc` and the compiler read.
//!
//! Printed once the core is built: a failed build script is run again
//! anyway, and its error then stands below no list of paths.

use super::compiler::{find_on_path, Compilers};
use super::description::{Description, DESCRIPTION};
use super::files::list;
use std::env;
use std::ffi::OsStr;
use std::path::{Path, PathBuf};

/// Variables the `cc` crate reads for the compiler, its flags, the archiver
/// and the C++ runtime, each in every form it reads them under.
const CC_VARIABLES: &[&str] = &[
    "CXX",
    "CXXFLAGS",
    "AR",
    "ARFLAGS",
    "CXXSTDLIB",
    "CRATE_CC_NO_DEFAULTS",
];

/// Other variables that choose the compiler or what it builds for: `PATH`
/// (another default compiler), the wrapper `cc` takes from `RUSTC_WRAPPER`,
/// the cross prefix, the Apple deployment targets and SDK, the MSVC setup.
const OTHER_VARIABLES: &[&str] = &[
    "PATH",
    "RUSTC_WRAPPER",
    "CROSS_COMPILE",
    "MACOSX_DEPLOYMENT_TARGET",
    "IPHONEOS_DEPLOYMENT_TARGET",
    "SDKROOT",
    "VCINSTALLDIR",
    "VSCMD_ARG_TGT_ARCH",
    "INCLUDE",
    "LIB",
];

/// Prints the lines for the core under `root` and the test build's `extra`
/// sources.
pub fn print(root: &Path, description: &Description, extra: &[PathBuf], compilers: &Compilers) {
    println!(
        "cargo:rerun-if-changed={}",
        root.join(DESCRIPTION).display()
    );
    let mut paths = Vec::new();
    for dir in &description.dirs {
        watched(dir, &mut paths);
    }
    for path in &paths {
        changed(path);
    }
    for file in extra {
        changed(file);
    }
    if let Some(path) = find_on_path(compilers.hot.path()) {
        // A new compiler at the same place (an upgrade) rebuilds the core.
        changed(&path);
    }
    let target = env::var("TARGET").unwrap_or_default();
    let host = env::var("HOST").unwrap_or_default();
    for name in CC_VARIABLES {
        for form in &super::named::forms(name, &target, &host) {
            println!("cargo:rerun-if-env-changed={form}");
        }
    }
    for name in OTHER_VARIABLES {
        println!("cargo:rerun-if-env-changed={name}");
    }
}

/// The extensions of the C++ files: sources, headers and `.def` tables.
const CPP: [&str; 3] = ["cpp", "h", "def"];

/// Adds to `out` what to watch under `dir`: `dir` itself if everything
/// under it is C++, else each of its C++ files and each folder under it the
/// same way. Returns whether anything under `dir` is not C++.
fn watched(dir: &Path, out: &mut Vec<PathBuf>) -> bool {
    let start = out.len();
    let mut other = false;
    for path in list(dir) {
        if path.is_dir() {
            if watched(&path, out) {
                other = true;
            }
        } else if is_cpp(&path) {
            out.push(path);
        } else {
            other = true;
        }
    }
    if !other {
        out.truncate(start);
        out.push(dir.to_path_buf());
    }
    other
}

fn is_cpp(path: &Path) -> bool {
    let extension = path.extension();
    for cpp in &CPP {
        if extension == Some(OsStr::new(cpp)) {
            return true;
        }
    }
    false
}

fn changed(path: &Path) {
    println!("cargo:rerun-if-changed={}", path.display());
}
