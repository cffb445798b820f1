//! The C++ runtime library and the link: archives the objects and tells
//! cargo to link them and the runtime the compiler uses.
//!
//! The runtime is linked as `CXXSTDLIB` says if it is set (or on MSVC, where
//! there is none to link), else the one the compiler uses, found where the
//! compiler finds it. libstdc++ is linked statically where the compiler has
//! its archive: rustc then loads the macros without looking for the
//! compiler's shared library, which a compiler outside the system folders
//! (or newer than the system's libstdc++, `GLIBCXX_3.4.x not found`) would
//! otherwise make fail; its symbols stay inside the macro library
//! (bench/README.md, C++ runtime).

use super::compiler::{user_variable, Compilers};
use std::path::{Path, PathBuf};

/// How the C++ runtime library gets linked.
pub enum Runtime {
    /// libstdc++'s archive, from `dir`.
    Static { dir: PathBuf },
    /// As `cc` decides from `CXXSTDLIB` and the target.
    AsCcChooses,
    /// The named shared library, found in `dir` when the compiler knows it.
    Shared {
        name: &'static str,
        dir: Option<PathBuf>,
    },
}

/// Asks the compiler how to link its runtime; `out` holds the probe.
pub fn choose(compilers: &Compilers, out: &Path) -> Runtime {
    let tool = &compilers.hot;
    if user_variable("CXXSTDLIB").is_some() || tool.is_like_msvc() {
        return Runtime::AsCcChooses;
    }
    // The last `-stdlib=` among the compiler's flags decides; without one,
    // the driver's own choice.
    let mut chosen = None;
    for arg in tool.args() {
        if arg == "-stdlib=libc++" {
            chosen = Some("c++");
        } else if arg == "-stdlib=libstdc++" {
            chosen = Some("stdc++");
        }
    }
    if chosen.is_none() {
        chosen = driver_runtime_library(tool, out);
    }
    let name = match chosen {
        Some(name) => name,
        None => return Runtime::AsCcChooses,
    };
    if name == "stdc++" && !cfg!(target_vendor = "apple") {
        if let Some(dir) = library_folder(tool, "libstdc++.a") {
            return Runtime::Static { dir };
        }
    }
    #[cfg(target_vendor = "apple")]
    let shared = format!("lib{name}.dylib");
    #[cfg(not(target_vendor = "apple"))]
    let shared = format!("lib{name}.so");
    Runtime::Shared {
        name,
        dir: library_folder(tool, &shared),
    }
}

/// Asks the driver how it would link a C++ program (`-###` prints the
/// linker command without running anything) and reads the runtime from it.
fn driver_runtime_library(tool: &cc::Tool, out: &Path) -> Option<&'static str> {
    let probe = out.join("runtime_probe.cpp");
    super::files::write(&probe, "int main() {}\n");
    let output = tool
        .to_command()
        .arg("-###")
        .arg(&probe)
        .arg("-o")
        .arg(out.join("runtime_probe"))
        .output();
    // A compiler that cannot be started has already failed the build, at
    // its first file (`spawn::start`).
    let output = output.ok()?;
    let mut found = None;
    for word in String::from_utf8_lossy(&output.stderr).split_whitespace() {
        // Bare or quoted, as the driver writes them.
        match word {
            "-lc++" | "\"-lc++\"" => found = Some("c++"),
            "-lstdc++" | "\"-lstdc++\"" => found = Some("stdc++"),
            _ => {}
        }
    }
    found
}

/// The folder of the library file `name` where the compiler finds it, so
/// that the linker Rust uses finds the same library outside the default
/// paths.
fn library_folder(tool: &cc::Tool, name: &str) -> Option<PathBuf> {
    let output = tool
        .to_command()
        .arg(format!("-print-file-name={name}"))
        .output();
    let output = match output {
        Ok(output) if output.status.success() => output,
        _ => return None,
    };
    let path = PathBuf::from(String::from_utf8_lossy(&output.stdout).trim());
    // The driver echoes the bare name back when it does not know the file.
    if !path.is_absolute() || !path.exists() {
        return None;
    }
    path.parent().map(Path::to_path_buf)
}

/// Archives `objects` and prints the lines that link the library and the
/// C++ runtime.
pub fn link(objects: &[PathBuf], runtime: &Runtime) {
    let mut archive = cc::Build::new();
    archive.cpp(true);
    for object in objects {
        archive.object(object);
    }
    match runtime {
        Runtime::AsCcChooses => {}
        Runtime::Static { .. } => {
            archive.cpp_link_stdlib(None);
        }
        Runtime::Shared { name, dir } => {
            if let Some(dir) = dir {
                println!("cargo:rustc-link-search=native={}", dir.display());
            }
            archive.cpp_link_stdlib(Some(*name));
        }
    }
    // Archives with `AR` (or the target's archiver, `lib.exe` on MSVC).
    archive.compile("quarlo_macros_core");
    // After the core, which needs it.
    if let Runtime::Static { dir } = runtime {
        println!("cargo:rustc-link-search=native={}", dir.display());
        println!("cargo:rustc-link-lib=static=stdc++");
    }
}
