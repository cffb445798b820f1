//! Compiles the C++ core of the macros with the system C++ compiler and links
//! it, with the C++ runtime library that compiler uses, into the crate.

use std::env;
use std::path::{Path, PathBuf};
use std::process::Command;

#[path = "host/abi_gen.rs"]
mod abi_gen;

/// Folders that hold the core's sources; every `.cpp` under them is built.
const SOURCE_DIRS: &[&str] = &["host", "syntax", "src"];

fn main() {
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    println!("cargo:rerun-if-env-changed=CXX");
    println!("cargo:rerun-if-env-changed=CXXFLAGS");
    println!("cargo:rerun-if-changed=build.rs");
    abi_gen::write(&root, &out);
    // Set only by the fault-injection test build, for its bridge check macro.
    println!("cargo:rustc-check-cfg=cfg(quarlo_bridge_probe)");

    let mut sources = Vec::new();
    for dir in SOURCE_DIRS {
        collect(&root.join(dir), &mut sources);
    }
    sources.sort();

    let cxx = find_compiler();
    let extra: Vec<String> = env::var("CXXFLAGS")
        .map(|flags| flags.split_whitespace().map(str::to_owned).collect())
        .unwrap_or_default();

    // As many compilers at once as cargo's `-j` allows this build script; the
    // count changes nothing in the output, so it is no reason to rebuild.
    let jobs = env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse::<usize>().ok())
        .unwrap_or_else(|| std::thread::available_parallelism().map_or(1, |n| n.get()))
        .max(1);
    // The sources are compiled as one unity file a job, at most
    // `MAX_UNITY_FILES`: the standard headers cost each file about as much as
    // a fifth of the sources, so every file more than there are compilers
    // to run it only adds work (bench/README.md, cold build). With two or
    // more, the sources only rarer inputs reach get files of their own,
    // built at `COLD_LEVEL`.
    let units = unity_files(&sources, jobs.min(MAX_UNITY_FILES), &out);
    let objects: Vec<PathBuf> = units
        .iter()
        .map(|unit| unit.path.with_extension("o"))
        .collect();
    // All started at once, each writing its messages to a file of its own; the
    // build script itself only waits.
    let mut running = Vec::new();
    for (unit, object) in units.iter().zip(&objects) {
        let log = unit.path.with_extension("log");
        let child = std::fs::File::create(&log).and_then(|file| {
            Command::new(&cxx)
                .args(CORE_FLAGS)
                .args(unit.cold.then_some(COLD_LEVEL))
                .args(&extra)
                .arg("-I")
                .arg(&root)
                .arg("-c")
                .arg(&unit.path)
                .arg("-o")
                .arg(object)
                .stdout(std::process::Stdio::null())
                .stderr(file)
                .spawn()
        });
        running.push((&unit.path, log, child));
    }
    // Asked while the compilers run: how to link the C++ runtime library.
    let runtime = runtime_library(&cxx, &extra, &out);
    let runtime_dir = library_dir(&cxx, &extra, runtime);
    let mut failures = Vec::new();
    for (unit, log, child) in running {
        match child.and_then(|mut child| child.wait()) {
            Ok(status) if status.success() => {}
            Ok(_) => failures.push(format!(
                "{}:\n{}",
                unit.display(),
                std::fs::read_to_string(&log).unwrap_or_default()
            )),
            Err(e) => failures.push(format!("{}: {e}", unit.display())),
        }
    }
    if !failures.is_empty() {
        panic!(
            "compiling the C++ core with `{cxx}` failed:\n{}",
            failures.join("\n")
        );
    }

    let lib = out.join("libquarlo_macros_core.a");
    let _ = std::fs::remove_file(&lib);
    let ar = env::var("AR").unwrap_or_else(|_| "ar".to_owned());
    let status = Command::new(&ar)
        .arg("crs")
        .arg(&lib)
        .args(&objects)
        .status();
    if !matches!(status, Ok(s) if s.success()) {
        panic!("archiving the C++ core with `{ar}` failed (set AR to a working archiver)");
    }
    println!("cargo:rustc-link-search=native={}", out.display());
    println!("cargo:rustc-link-lib=static=quarlo_macros_core");
    if let Some(dir) = runtime_dir {
        println!("cargo:rustc-link-search=native={}", dir.display());
    }
    println!("cargo:rustc-link-lib=dylib={runtime}");
}

/// What every unity file is compiled with; `CXXFLAGS` come after, so a
/// user's `-O` wins.
const CORE_FLAGS: &[&str] = &[
    "-std=c++20",
    // -O1 builds the core about 7% faster than -O2 and expands as fast
    // (bench/README.md, `bench/run flags`).
    "-O1",
    "-fPIC",
    "-fvisibility=hidden",
    "-Wall",
    "-Wextra",
];

/// The most unity files, however many jobs cargo allows: past this the
/// headers parsed again in every file cost more than the extra compilers win.
const MAX_UNITY_FILES: usize = 4;

/// The level of the files that hold `COLD_SOURCES`, given after `CORE_FLAGS`
/// (and before `CXXFLAGS`, so a user's `-O` still wins): it builds those
/// sources in about 60% of the time `-O1` takes.
const COLD_LEVEL: &str = "-Og";

/// Sources that a typical `#[quarlo::test]` or `#[quarlo::main(...)]` call
/// runs little or nothing of: the path reader and the identifier tables
/// (only for a `crate = "..."` path),
/// patterns and block expressions (the select helpers, macro arguments that
/// are not plain), types (only return types), paths, reading the options and
/// their values. With these at `COLD_LEVEL` a typical `main` with two options
/// takes about 2% more instructions, a typical test and the select helpers
/// no more (bench/README.md, cold build).
const COLD_SOURCES: &[&str] = &[
    "host/error.cpp",
    "host/utf8.cpp",
    "host/xid.cpp",
    "host/xid_table.cpp",
    "src/entry/args.cpp",
    "src/entry/config.cpp",
    "src/entry/lowercase.cpp",
    "src/entry/lowercase_table.cpp",
    "src/entry/values.cpp",
    "src/select/clean_pattern.cpp",
    "syntax/expr_block.cpp",
    "syntax/path.cpp",
    "syntax/path_text.cpp",
    "syntax/pattern.cpp",
    "syntax/types.cpp",
];

/// A unity file written into `OUT_DIR`, and whether it holds cold sources.
struct Unit {
    path: PathBuf,
    cold: bool,
}

/// Writes `count` files into `out`, each including a share of `sources` of
/// about the same compile time, and returns them. With two files or more,
/// the cold sources go into files of their own, as many as their share of
/// the cost calls for (at least one, and at least one file for the rest).
fn unity_files(sources: &[PathBuf], count: usize, out: &Path) -> Vec<Unit> {
    let count = count.min(sources.len()).max(1);
    let (cold, hot): (Vec<&PathBuf>, Vec<&PathBuf>) =
        sources.iter().partition(|src| count > 1 && is_cold(src));
    let cold_cost: u64 = cold.iter().map(|src| compile_cost(src)).sum();
    let hot_cost: u64 = hot.iter().map(|src| compile_cost(src)).sum();
    let cold_files = if cold.is_empty() {
        0
    } else {
        let share =
            (count as u64 * cold_cost + (cold_cost + hot_cost) / 2) / (cold_cost + hot_cost);
        (share as usize).clamp(1, count - 1)
    };
    // The files for the common path first: the archive lists their objects
    // first, so theirs are the copies of shared inline code the linker keeps.
    let mut units = Vec::new();
    for (group, files, is_cold) in [(&hot, count - cold_files, false), (&cold, cold_files, true)] {
        for members in balance(group, files) {
            let text: String = members
                .iter()
                .map(|src| format!("#include \"{}\"\n", src.display()))
                .collect();
            let path = out.join(format!("quarlo_core_{}.cpp", units.len()));
            // Rewritten only when it changes, so an unchanged share keeps its object.
            if std::fs::read_to_string(&path).ok().as_deref() != Some(text.as_str()) {
                std::fs::write(&path, text).expect("writing a unity file into OUT_DIR");
            }
            units.push(Unit {
                path,
                cold: is_cold,
            });
        }
    }
    units
}

/// Splits `sources` into `count` shares of about the same cost, each sorted:
/// the costliest first, each into the lightest share so far.
fn balance<'a>(sources: &[&'a PathBuf], count: usize) -> Vec<Vec<&'a PathBuf>> {
    if count == 0 {
        return Vec::new();
    }
    let mut by_cost: Vec<(u64, &PathBuf)> = sources
        .iter()
        .map(|src| (compile_cost(src), *src))
        .collect();
    by_cost.sort_by(|a, b| b.0.cmp(&a.0).then_with(|| a.1.cmp(b.1)));
    let mut shares: Vec<(u64, Vec<&PathBuf>)> = vec![(0, Vec::new()); count];
    for (cost, src) in by_cost {
        let lightest = shares
            .iter_mut()
            .min_by_key(|share| share.0)
            .expect("at least one share");
        lightest.0 += cost;
        lightest.1.push(src);
    }
    shares
        .into_iter()
        .filter(|share| !share.1.is_empty())
        .map(|(_, mut members)| {
            members.sort();
            members
        })
        .collect()
}

/// Whether `src` (a path under the crate) is one of `COLD_SOURCES`.
fn is_cold(src: &Path) -> bool {
    let name = src.to_string_lossy().replace('\\', "/");
    COLD_SOURCES
        .iter()
        .any(|file| name.ends_with(&format!("/{file}")))
}

/// What each source adds to the compile time of the unity file that holds
/// it, in hundredths of a second of `g++` at the level it is built at: `-O1`,
/// `COLD_LEVEL` for `COLD_SOURCES` (its own compile time less that of its
/// `#include` lines alone; measured with g++ 12).
const COMPILE_COSTS: &[(&str, u64)] = &[
    ("host/error.cpp", 9),
    ("host/ffi.cpp", 19),
    ("host/tokens.cpp", 14),
    ("host/utf8.cpp", 3),
    ("host/xid.cpp", 1),
    ("host/xid_table.cpp", 2),
    ("src/dispatch.cpp", 6),
    ("src/entry/args.cpp", 11),
    ("src/entry/config.cpp", 27),
    ("src/entry/drivers.cpp", 35),
    ("src/entry/generate.cpp", 41),
    ("src/entry/item_fn.cpp", 42),
    ("src/entry/lowercase.cpp", 14),
    ("src/entry/lowercase_table.cpp", 2),
    ("src/entry/values.cpp", 11),
    ("src/select/clean_pattern.cpp", 8),
    ("src/select/output_enum.cpp", 14),
    ("syntax/attribute.cpp", 33),
    ("syntax/builder.cpp", 11),
    ("syntax/cursor.cpp", 10),
    ("syntax/expr.cpp", 46),
    ("syntax/expr_block.cpp", 31),
    ("syntax/literal.cpp", 27),
    ("syntax/meta.cpp", 24),
    ("syntax/parse.cpp", 10),
    ("syntax/path.cpp", 20),
    ("syntax/path_text.cpp", 6),
    ("syntax/pattern.cpp", 55),
    ("syntax/signature.cpp", 38),
    ("syntax/types.cpp", 41),
    ("syntax/visibility.cpp", 12),
];

/// What a source costs in a unity file beyond its entry in `COMPILE_COSTS`:
/// parsing its own text and its share of the project's headers, which the
/// difference measured there leaves out (fitted on the two-file split).
const SOURCE_OVERHEAD: u64 = 20;

/// The measured cost of `src` (a path under the crate), or for a source not
/// measured yet an estimate from its size: about six hundredths a kilobyte.
fn compile_cost(src: &Path) -> u64 {
    let name = src.to_string_lossy().replace('\\', "/");
    let measured = COMPILE_COSTS
        .iter()
        .find(|(file, _)| name.ends_with(&format!("/{file}")))
        .map(|(_, cost)| *cost);
    SOURCE_OVERHEAD
        + measured.unwrap_or_else(|| std::fs::metadata(src).map_or(0, |m| m.len() * 6 / 1024))
}

fn collect(dir: &Path, out: &mut Vec<PathBuf>) {
    let entries = match std::fs::read_dir(dir) {
        Ok(entries) => entries,
        Err(_) => return,
    };
    for entry in entries.flatten() {
        let path = entry.path();
        if path.is_dir() {
            collect(&path, out);
        } else if let Some(ext) = path.extension().and_then(|e| e.to_str()) {
            if matches!(ext, "cpp" | "h" | "def") {
                println!("cargo:rerun-if-changed={}", path.display());
            }
            if ext == "cpp" {
                out.push(path);
            }
        }
    }
}

/// `CXX` if set, else the first of `c++`, `g++`, `clang++` that runs.
fn find_compiler() -> String {
    if let Ok(cxx) = env::var("CXX") {
        if !cxx.trim().is_empty() {
            if runs(&cxx) {
                return cxx;
            }
            panic!(
                "quarlo-macros: the C++ compiler `{cxx}` named by CXX does not run. \
                 Install a C++20 compiler (Debian/Ubuntu: `apt install g++`) or set CXX \
                 to one that works."
            );
        }
    }
    for candidate in ["c++", "g++", "clang++"] {
        if runs(candidate) {
            return candidate.to_owned();
        }
    }
    panic!(
        "quarlo-macros needs a C++20 compiler to build its macro core, and none of \
         `c++`, `g++` or `clang++` was found. Install one (Debian/Ubuntu: `apt install g++`, \
         Fedora: `dnf install gcc-c++`, macOS: `xcode-select --install`) or set the CXX \
         environment variable to its path."
    );
}

fn runs(cxx: &str) -> bool {
    matches!(Command::new(cxx).arg("--version").output(), Ok(o) if o.status.success())
}

/// The C++ runtime library (`stdc++` or `c++`) that `cxx` links into C++
/// programs: the last `-stdlib=` of the flags, else what the compiler driver
/// itself would pass to the linker, else the platform's usual one.
fn runtime_library(cxx: &str, flags: &[String], out: &Path) -> &'static str {
    let chosen = flags.iter().rev().find_map(|f| match f.as_str() {
        "-stdlib=libc++" => Some("c++"),
        "-stdlib=libstdc++" => Some("stdc++"),
        _ => None,
    });
    if let Some(lib) = chosen {
        return lib;
    }
    if let Some(lib) = driver_runtime_library(cxx, flags, out) {
        return lib;
    }
    if cfg!(any(
        target_os = "macos",
        target_os = "ios",
        target_os = "freebsd",
        target_os = "openbsd"
    )) {
        "c++"
    } else {
        "stdc++"
    }
}

/// Asks the driver how it would link a C++ program (`-###` prints the linker
/// command without running anything) and reads the runtime library from it.
fn driver_runtime_library(cxx: &str, flags: &[String], out: &Path) -> Option<&'static str> {
    let probe = out.join("runtime_probe.cpp");
    std::fs::write(&probe, "int main() {}\n").ok()?;
    let output = Command::new(cxx)
        .args(flags)
        .arg("-###")
        .arg(&probe)
        .arg("-o")
        .arg(out.join("runtime_probe"))
        .output()
        .ok()?;
    let text = String::from_utf8_lossy(&output.stderr);
    text.split_whitespace()
        .filter_map(|word| match word.trim_matches('"') {
            "-lc++" => Some("c++"),
            "-lstdc++" => Some("stdc++"),
            _ => None,
        })
        .next_back()
}

/// The folder that holds `runtime` where the compiler finds it, so that the
/// linker Rust uses finds the same library even outside the default paths.
fn library_dir(cxx: &str, flags: &[String], runtime: &str) -> Option<PathBuf> {
    let name = if cfg!(target_vendor = "apple") {
        format!("lib{runtime}.dylib")
    } else {
        format!("lib{runtime}.so")
    };
    let output = Command::new(cxx)
        .args(flags)
        .arg(format!("-print-file-name={name}"))
        .output()
        .ok()?;
    let path = PathBuf::from(String::from_utf8_lossy(&output.stdout).trim());
    // The driver echoes the bare name back when it does not know the file.
    if !output.status.success() || !path.is_absolute() || !path.exists() {
        return None;
    }
    path.parent().map(Path::to_path_buf)
}
