//! Compiles the C++ core of the macros and links it into the crate, one
//! step a module.
//!
//! The macros run inside rustc, so the core is built for the machine that
//! runs rustc (cargo hands the build script of a proc macro the host as its
//! `TARGET`). What it builds is read from `core-build.txt`. The script is
//! compiled before any C++ starts, on the path of every clean build, so it
//! is kept small and written with plain loops over a few concrete types.

mod compiler;
mod description;
mod files;
mod named;
mod runtime;
mod spawn;
mod unity;
mod watch;

use std::env;
use std::path::PathBuf;

fn main() {
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let text = files::read(&root.join(description::DESCRIPTION));
    let description = description::read(&root, &text);
    let compilers = compiler::Compilers::new(&root, &description, &[]);
    let units = unity::plan(&description, &[], compilers.has_cold_level(), &out);
    let running = spawn::start(&units, &compilers);
    // Asked while the compilers run.
    let runtime = runtime::choose(&compilers, &out);
    let objects = spawn::wait(running, &compilers);
    runtime::link(&objects, &runtime);
    watch::print(&root, &description, &[], &compilers);
    // Set only by the fault-injection test build, for its bridge check macro.
    println!("cargo:rustc-check-cfg=cfg(quarlo_bridge_probe)");
}
