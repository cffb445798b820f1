//! Builds the very C++ core users get, with the crate's own build script,
//! into the test build of the macros, with its C entry point renamed to
//! `quarlo_product_expand`: `faults.cpp` wraps it with the fault points (and
//! the bridge check of `bridge_echo.cpp`) under the name the bridge calls.

use std::env;
use std::path::PathBuf;

#[allow(dead_code)]
#[path = "../../build.rs"]
mod product;

fn main() {
    let here = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let root = here.join("../..");
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=../../build.rs");
    for file in ["faults.cpp", "bridge_echo.cpp"] {
        println!("cargo:rerun-if-changed={file}");
    }
    product::build_core(
        &root,
        &product::Variant {
            // The arena reports each of its allocations to the fault points.
            defines: &[
                "quarlo_expand=quarlo_product_expand",
                "QUARLO_FAULT_INJECTION",
            ],
            sources: &[here.join("faults.cpp"), here.join("bridge_echo.cpp")],
        },
    );
    // The bridge check macro exists in this build only.
    println!("cargo:rustc-check-cfg=cfg(quarlo_bridge_probe)");
    println!("cargo:rustc-cfg=quarlo_bridge_probe");
}
