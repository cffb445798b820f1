//! Builds the very C++ core users get, with the crate's own build script,
//! plus the fault-injection switch and the fault points of `faults.cpp` (and
//! the bridge check of `bridge_echo.cpp`), into the test build of the macros.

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
            defines: &["QUARLO_FAULT_INJECTION"],
            sources: &[here.join("faults.cpp"), here.join("bridge_echo.cpp")],
        },
    );
    // The bridge check macro exists in this build only.
    println!("cargo:rustc-check-cfg=cfg(quarlo_bridge_probe)");
    println!("cargo:rustc-cfg=quarlo_bridge_probe");
}
