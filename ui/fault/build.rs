//! Compiles the C++ core with the fault-injection switch, plus the fault
//! points of `faults.cpp`, and links them into the test build of the macros.

use std::env;
use std::path::{Path, PathBuf};
use std::process::Command;

#[path = "../../host/abi_gen.rs"]
mod abi_gen;

fn main() {
    let here = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let root = here.join("../..");
    let out = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let cxx = env::var("CXX").unwrap_or_else(|_| "c++".to_owned());
    println!("cargo:rerun-if-env-changed=CXX");
    abi_gen::write(&root, &out);

    let mut sources = vec![here.join("faults.cpp"), here.join("bridge_echo.cpp")];
    for dir in ["host", "syntax", "src"] {
        collect(&root.join(dir), &mut sources);
    }
    let objects: Vec<PathBuf> = (0..sources.len())
        .map(|i| out.join(format!("core{i}.o")))
        .collect();
    std::thread::scope(|scope| {
        let jobs: Vec<_> = sources
            .iter()
            .zip(&objects)
            .map(|(src, obj)| {
                let cxx = &cxx;
                let root = &root;
                scope.spawn(move || {
                    let status = Command::new(cxx)
                        .args(["-std=c++20", "-O1", "-fPIC", "-Wall", "-Wextra"])
                        .arg("-DQUARLO_FAULT_INJECTION")
                        .arg("-I")
                        .arg(root)
                        .arg("-c")
                        .arg(src)
                        .arg("-o")
                        .arg(obj)
                        .status();
                    assert!(
                        matches!(status, Ok(s) if s.success()),
                        "compiling {} failed",
                        src.display()
                    );
                })
            })
            .collect();
        for job in jobs {
            job.join().expect("compiler job");
        }
    });
    let lib = out.join("libquarlo_fault_core.a");
    let _ = std::fs::remove_file(&lib);
    let status = Command::new("ar")
        .arg("crs")
        .arg(&lib)
        .args(&objects)
        .status();
    assert!(matches!(status, Ok(s) if s.success()), "ar failed");
    println!("cargo:rustc-link-search=native={}", out.display());
    println!("cargo:rustc-link-lib=static=quarlo_fault_core");
    // The bridge check macro exists in this build only.
    println!("cargo:rustc-check-cfg=cfg(quarlo_bridge_probe)");
    println!("cargo:rustc-cfg=quarlo_bridge_probe");
    println!("cargo:rustc-link-lib=dylib=stdc++");
}

fn collect(dir: &Path, out: &mut Vec<PathBuf>) {
    for entry in std::fs::read_dir(dir).expect("source folder").flatten() {
        let path = entry.path();
        if path.is_dir() {
            collect(&path, out);
        } else if path
            .extension()
            .map_or(false, |e| e == "cpp" || e == "h" || e == "def")
        {
            println!("cargo:rerun-if-changed={}", path.display());
            if path.extension().map_or(false, |e| e == "cpp") {
                out.push(path);
            }
        }
    }
}
