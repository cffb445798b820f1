//! Builds the very C++ core users get, with the crate's own build steps,
//! into the test build of the macros, with its C entry point renamed to
//! `quarlo_product_expand`: `faults.cpp` wraps it with the fault points (and
//! the bridge check of `bridge_echo.cpp`) under the name the bridge calls.

#[path = "../../build_script/compiler.rs"]
mod compiler;
#[path = "../../build_script/description.rs"]
mod description;
#[path = "../../build_script/files.rs"]
mod files;
#[path = "../../build_script/named.rs"]
mod named;
#[path = "../../build_script/runtime.rs"]
mod runtime;
#[path = "../../build_script/spawn.rs"]
mod spawn;
#[path = "../../build_script/unity.rs"]
mod unity;
#[path = "../../build_script/watch.rs"]
mod watch;

use std::env;
use std::path::PathBuf;

/// The arena reports each of its allocations to the fault points.
const DEFINES: [&str; 2] = [
    "quarlo_expand=quarlo_product_expand",
    "QUARLO_FAULT_INJECTION",
];

fn main() {
    let here = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let root = here.join("../..");
    let out = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let sources = [here.join("faults.cpp"), here.join("bridge_echo.cpp")];
    let text = files::read(&root.join(description::DESCRIPTION));
    let description = description::read(&root, &text);
    let compilers = compiler::Compilers::new(&root, &description, &DEFINES);
    let units = unity::plan(&description, &sources, compilers.has_cold_level(), &out);
    let running = spawn::start(&units, &compilers);
    let runtime = runtime::choose(&compilers, &out);
    let objects = spawn::wait(running, &compilers);
    runtime::link(&objects, &runtime);
    watch::print(&root, &description, &sources, &compilers);
    // The bridge check macro exists in this build only.
    println!("cargo:rustc-check-cfg=cfg(quarlo_bridge_probe)");
    println!("cargo:rustc-cfg=quarlo_bridge_probe");
}
