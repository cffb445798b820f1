//! Compiles the C++ core of the macros and links it into the crate.
//!
//! The macros run inside rustc, so the core is built for the machine that
//! runs rustc (cargo hands the build script of a proc macro the host as its
//! `TARGET`). The `cc` crate finds the compiler for that machine (`CXX_<triple>`,
//! `HOST_CXX`, `CXX`, wrappers such as ccache or sccache), speaks its flag
//! dialect (g++ and clang++, `cl.exe` and `clang-cl`), adds `CXXFLAGS` in all
//! their forms, and archives with the matching archiver. This script splits
//! the core into unity files balanced across cargo's jobs, builds the sources
//! typical calls barely touch at a cheaper level, and starts every compiler
//! at once. What it builds is read from `core-build.txt`.

use std::env;
use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};
use std::time::SystemTime;

#[path = "host/abi_gen.rs"]
mod abi_gen;
#[path = "src/macro_gen.rs"]
mod macro_gen;

fn main() {
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    println!("cargo:rerun-if-changed=build.rs");
    // Set only by the fault-injection test build, for its bridge check macro.
    println!("cargo:rustc-check-cfg=cfg(quarlo_bridge_probe)");
    build_core(&root, &Variant::default());
}

/// What a test build adds to the core users get: preprocessor switches and
/// sources of its own, compiled with the same flags into the same library.
#[derive(Default)]
pub struct Variant {
    pub defines: Vec<&'static str>,
    pub sources: Vec<PathBuf>,
}

/// Builds the core under `root` (with `variant`'s additions) into a static
/// library in `OUT_DIR` and tells cargo to link it and the C++ runtime.
pub fn build_core(root: &Path, variant: &Variant) {
    let out = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    // The Rust half of the bridge's ABI, from the table the C++ includes.
    abi_gen::write(root, &out);
    macro_gen::write(root, &out);
    let description = Description::read(root);
    rerun_lines(root, &description);

    let mut sources = Vec::new();
    for dir in &description.dirs {
        collect(&root.join(dir), &mut sources);
    }
    sources.extend(variant.sources.iter().cloned());
    insertion_sort(&mut sources, |a, b| a < b);

    let compilers = Compilers::new(root, &description, variant);
    // As many compilers at once as cargo's `-j` allows this build script; the
    // count changes nothing in the output, so it is no reason to rebuild.
    let jobs = env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse::<usize>().ok())
        .unwrap_or_else(|| std::thread::available_parallelism().map_or(1, |n| n.get()))
        .max(1);
    // One unity file a job, at most `max-unity-files`: the standard headers
    // cost each file about as much as a fifth of the sources, so every file
    // more than there are compilers to run it only adds work (bench/README.md,
    // cold build). With two or more, the cold sources get files of their own.
    let cold_level_differs = compilers.cold.args() != compilers.hot.args();
    let units = unity_files(
        &description,
        &sources,
        jobs.min(description.max_unity_files),
        cold_level_differs,
        &out,
    );
    let objects: Vec<PathBuf> = units
        .iter()
        .map(|unit| unit.path.with_extension(compilers.object_extension()))
        .collect();

    // The script reruns when anything under the source folders changes, the
    // crate's Rust files too: an object newer than every input of the core,
    // made by the same command, is kept.
    let newest = newest_input(root, &description, variant, &compilers);
    // All started at once, each writing its messages to a file of its own; the
    // build script itself only waits.
    let mut running = Vec::new();
    for (unit, object) in units.iter().zip(&objects) {
        let mut command = compilers.compile_command(unit, object);
        let stamp = unit.path.with_extension("command");
        let text = format!("{command:?}");
        let unit_time = std::fs::metadata(&unit.path)
            .and_then(|m| m.modified())
            .ok();
        let newest_here = newest.zip(unit_time).map(|(a, b)| a.max(b));
        if is_fresh(object, &stamp, &text, newest_here) {
            continue;
        }
        let _ = std::fs::remove_file(&stamp);
        let log = unit.path.with_extension("log");
        let child = std::fs::File::create(&log)
            .and_then(|file| command.stdout(Stdio::null()).stderr(file).spawn());
        running.push((&unit.path, log, child, stamp, text));
    }
    // Asked while the compilers run: how to link the C++ runtime library.
    let runtime = compilers.runtime_library(&out);
    let mut failures = Vec::new();
    let mut not_started = None;
    for (unit, log, child, stamp, text) in running {
        match child.and_then(|mut child| child.wait()) {
            Ok(status) if status.success() => {
                let _ = std::fs::write(&stamp, text);
            }
            Ok(_) => failures.push(format!(
                "{}:\n{}",
                unit.display(),
                std::fs::read_to_string(&log).unwrap_or_default()
            )),
            Err(e) => not_started = Some(e),
        }
    }
    if let Some(e) = not_started {
        compilers.does_not_run(&e);
    }
    if !failures.is_empty() {
        panic!(
            "compiling the C++ core with `{}` failed:\n{}",
            compilers.name(),
            failures.join("\n")
        );
    }

    let mut archive = cc::Build::new();
    archive.cpp(true);
    for object in &objects {
        archive.object(object);
    }
    match &runtime {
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
    // Archives with `AR` (or the target's archiver, `lib.exe` on MSVC) and
    // prints the lines that link the library and the C++ runtime.
    archive.compile("quarlo_macros_core");
    // After the core, which needs it.
    if let Runtime::Static { dir } = &runtime {
        println!("cargo:rustc-link-search=native={}", dir.display());
        println!("cargo:rustc-link-lib=static=stdc++");
    }
}

/// How the core is built: `core-build.txt`, shared with the CMake projects.
struct Description {
    dirs: Vec<String>,
    std: String,
    gnu_flags: Vec<String>,
    level: String,
    cold_level: String,
    cold: Vec<String>,
    max_unity_files: usize,
    costs: Vec<(String, u64)>,
    source_overhead: u64,
}

/// The file that holds the build description, at the root of the crate.
const DESCRIPTION: &str = "core-build.txt";

impl Description {
    fn read(root: &Path) -> Description {
        let path = root.join(DESCRIPTION);
        let text = std::fs::read_to_string(&path)
            .unwrap_or_else(|e| panic!("reading {}: {e}", path.display()));
        let mut description = Description {
            dirs: Vec::new(),
            std: String::new(),
            gnu_flags: Vec::new(),
            level: String::new(),
            cold_level: String::new(),
            cold: Vec::new(),
            max_unity_files: 1,
            costs: Vec::new(),
            source_overhead: 0,
        };
        for (number, line) in text.lines().enumerate() {
            let line = line.split('#').next().unwrap_or("");
            let mut words = line.split_whitespace();
            let key = match words.next() {
                Some(key) => key,
                None => continue,
            };
            let values: Vec<String> = words.map(str::to_owned).collect();
            let bad = || -> ! {
                panic!(
                    "{}:{}: cannot read `{}`",
                    DESCRIPTION,
                    number + 1,
                    line.trim()
                )
            };
            let one = || match values.as_slice() {
                [value] => value.clone(),
                _ => bad(),
            };
            match key {
                "dirs" => description.dirs.extend(values.iter().cloned()),
                "std" => description.std = one(),
                "gnu-flag" => description.gnu_flags.extend(values.iter().cloned()),
                "level" => description.level = one(),
                "cold-level" => description.cold_level = one(),
                "cold" => description.cold.push(one()),
                "max-unity-files" => {
                    description.max_unity_files = one().parse().unwrap_or_else(|_| bad())
                }
                "cost" => match values.as_slice() {
                    [file, cost] => description
                        .costs
                        .push((file.clone(), cost.parse().unwrap_or_else(|_| bad()))),
                    _ => bad(),
                },
                "source-overhead" => {
                    description.source_overhead = one().parse().unwrap_or_else(|_| bad())
                }
                _ => bad(),
            }
        }
        description.max_unity_files = description.max_unity_files.max(1);
        description
    }

    /// Whether `src` (a path under the crate) is one of the cold sources.
    fn is_cold(&self, src: &Path) -> bool {
        let name = slashed(src);
        self.cold
            .iter()
            .any(|file| name.ends_with(&format!("/{file}")))
    }

    /// The measured cost of `src`, or for a source not measured yet an
    /// estimate from its size: about six hundredths a kilobyte.
    fn compile_cost(&self, src: &Path) -> u64 {
        let name = slashed(src);
        let measured = self
            .costs
            .iter()
            .find(|(file, _)| name.ends_with(&format!("/{file}")))
            .map(|(_, cost)| *cost);
        self.source_overhead
            + measured.unwrap_or_else(|| std::fs::metadata(src).map_or(0, |m| m.len() * 6 / 1024))
    }
}

fn slashed(path: &Path) -> String {
    path.to_string_lossy().replace('\\', "/")
}

/// Variables the `cc` crate reads for the compiler, its flags, the archiver
/// and the C++ runtime, each also as `NAME_<triple>` and `HOST_NAME`/`TARGET_NAME`.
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

/// Tells cargo what the build depends on: the description, the source
/// folders (a file added or removed changes them), and the environment.
fn rerun_lines(root: &Path, description: &Description) {
    println!(
        "cargo:rerun-if-changed={}",
        root.join(DESCRIPTION).display()
    );
    for dir in &description.dirs {
        println!("cargo:rerun-if-changed={}", root.join(dir).display());
    }
    let target = env::var("TARGET").unwrap_or_default();
    for name in CC_VARIABLES {
        for form in variable_forms(name, &target) {
            println!("cargo:rerun-if-env-changed={form}");
        }
    }
    for name in OTHER_VARIABLES {
        println!("cargo:rerun-if-env-changed={name}");
    }
}

/// The names `cc` looks `name` up under, most specific first.
fn variable_forms(name: &str, target: &str) -> Vec<String> {
    vec![
        format!("{name}_{target}"),
        format!("{name}_{}", target.replace('-', "_")),
        format!("HOST_{name}"),
        format!("TARGET_{name}"),
        name.to_owned(),
    ]
}

/// The first of `name`'s forms that is set, as `cc` reads it (`HOST_` only
/// when building for the host, which a proc macro always is).
fn variable(name: &str) -> Option<String> {
    let target = env::var("TARGET").unwrap_or_default();
    let host = env::var("HOST").unwrap_or_default();
    variable_forms(name, &target)
        .into_iter()
        .filter(|form| {
            let kind = if host == target { "TARGET_" } else { "HOST_" };
            !form.starts_with(kind)
        })
        .find_map(|form| env::var(form).ok())
}

/// The compiler commands for the hot and the cold unity files.
struct Compilers {
    hot: cc::Tool,
    cold: cc::Tool,
    std_flag: String,
    extra_flags: Vec<String>,
}

impl Compilers {
    fn new(root: &Path, description: &Description, variant: &Variant) -> Compilers {
        let mut build = cc::Build::new();
        build
            .cpp(true)
            .include(root)
            .warnings(true)
            .extra_warnings(true)
            .debug(false)
            .cargo_metadata(false);
        for define in &variant.defines {
            build.define(define, None);
        }
        if variable("CXX").is_none() {
            if let Some(found) = default_compiler() {
                build.compiler(found);
            }
        }
        let hot = build
            .clone()
            .opt_level_str(&description.level)
            .get_compiler();
        let cold = if hot.is_like_msvc() {
            hot.clone()
        } else {
            build
                .clone()
                .opt_level_str(&description.cold_level)
                .get_compiler()
        };
        let (std_flag, extra_flags) = if hot.is_like_msvc() {
            // C++ exceptions with the usual model; the sources are UTF-8.
            (
                format!("/std:{}", description.std),
                vec!["/EHsc".to_owned(), "/utf-8".to_owned()],
            )
        } else {
            // `cc` asks for a section per function and per datum; the macro
            // library keeps nearly all of the core, so they would only cost
            // compile time (about 8% of the largest unity file).
            let mut flags = vec![
                "-fno-function-sections".to_owned(),
                "-fno-data-sections".to_owned(),
            ];
            flags.extend(description.gnu_flags.iter().cloned());
            (format!("-std={}", description.std), flags)
        };
        if let Some(path) = find_on_path(hot.path()) {
            // A new compiler at the same place (an upgrade) rebuilds the core.
            println!("cargo:rerun-if-changed={}", path.display());
        }
        Compilers {
            hot,
            cold,
            std_flag,
            extra_flags,
        }
    }

    fn object_extension(&self) -> &'static str {
        if self.hot.is_like_msvc() {
            "obj"
        } else {
            "o"
        }
    }

    /// The compiler as the user wrote it, for messages.
    fn name(&self) -> String {
        let wrapped = self.hot.cc_env();
        if wrapped.is_empty() {
            self.hot.path().display().to_string()
        } else {
            wrapped.to_string_lossy().into_owned()
        }
    }

    fn compile_command(&self, unit: &Unit, object: &Path) -> Command {
        let tool = if unit.cold { &self.cold } else { &self.hot };
        let mut command = tool.to_command();
        command.arg(&self.std_flag).args(&self.extra_flags);
        command.arg("-c").arg(&unit.path);
        if tool.is_like_msvc() {
            command.arg(format!("-Fo{}", object.display()));
        } else {
            command.arg("-o").arg(object);
        }
        command
    }

    fn does_not_run(&self, error: &std::io::Error) -> ! {
        if variable("CXX").is_none() {
            panic!(
                "quarlo-macros needs a C++20 compiler to build its macro core, and none of \
                 `c++`, `g++` or `clang++` was found ({error}). Install one (Debian/Ubuntu: \
                 `apt install g++`, Fedora: `dnf install gcc-c++`, macOS: `xcode-select \
                 --install`) or set the CXX environment variable to its path."
            );
        }
        panic!(
            "quarlo-macros: the C++ compiler `{}` set by CXX (or HOST_CXX, CXX_<host triple>) \
             could not be started: {error}. Install a C++20 compiler (Debian/Ubuntu: `apt \
             install g++`) or point the variable at one that works.",
            self.name()
        );
    }

    /// How the C++ runtime library is linked: as `CXXSTDLIB` says if it is
    /// set (or on MSVC, where there is none to link), else the one the
    /// compiler uses, found where the compiler finds it. libstdc++ is linked
    /// statically where the compiler has its archive: rustc then loads the
    /// macros without looking for the compiler's shared library, which a
    /// compiler outside the system folders (or newer than the system's
    /// libstdc++, `GLIBCXX_3.4.x not found`) would otherwise make fail; its
    /// symbols stay inside the macro library (bench/README.md, C++ runtime).
    fn runtime_library(&self, out: &Path) -> Runtime {
        if variable("CXXSTDLIB").is_some() || self.hot.is_like_msvc() {
            return Runtime::AsCcChooses;
        }
        let args: Vec<String> = self
            .hot
            .args()
            .iter()
            .map(|arg| arg.to_string_lossy().into_owned())
            .collect();
        let chosen = args.iter().rev().find_map(|f| match f.as_str() {
            "-stdlib=libc++" => Some("c++"),
            "-stdlib=libstdc++" => Some("stdc++"),
            _ => None,
        });
        let name = match chosen.or_else(|| self.driver_runtime_library(out)) {
            Some(name) => name,
            None => return Runtime::AsCcChooses,
        };
        if name == "stdc++" && !cfg!(target_vendor = "apple") {
            if let Some(archive) = self.library_file("libstdc++.a") {
                let dir = archive.parent().map(Path::to_path_buf);
                return Runtime::Static {
                    dir: dir.unwrap_or_default(),
                };
            }
        }
        let shared = if cfg!(target_vendor = "apple") {
            format!("lib{name}.dylib")
        } else {
            format!("lib{name}.so")
        };
        Runtime::Shared {
            name,
            dir: self
                .library_file(&shared)
                .and_then(|file| file.parent().map(Path::to_path_buf)),
        }
    }

    /// Asks the driver how it would link a C++ program (`-###` prints the
    /// linker command without running anything) and reads the runtime from it.
    fn driver_runtime_library(&self, out: &Path) -> Option<&'static str> {
        let probe = out.join("runtime_probe.cpp");
        std::fs::write(&probe, "int main() {}\n").ok()?;
        let output = self
            .hot
            .to_command()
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

    /// The library file `name` where the compiler finds it, so that the
    /// linker Rust uses finds the same library outside the default paths.
    fn library_file(&self, name: &str) -> Option<PathBuf> {
        let output = self
            .hot
            .to_command()
            .arg(format!("-print-file-name={name}"))
            .output()
            .ok()?;
        let path = PathBuf::from(String::from_utf8_lossy(&output.stdout).trim());
        // The driver echoes the bare name back when it does not know the file.
        if !output.status.success() || !path.is_absolute() || !path.exists() {
            return None;
        }
        Some(path)
    }
}

/// How the C++ runtime library gets linked.
enum Runtime {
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

/// With no compiler set, `cc` takes `c++`; where there is none, the first of
/// `g++` and `clang++` on `PATH`, as a user without `c++` would expect.
fn default_compiler() -> Option<&'static str> {
    let target = env::var("TARGET").unwrap_or_default();
    if target.contains("msvc") || find_on_path(Path::new("c++")).is_some() {
        return None;
    }
    ["g++", "clang++"]
        .into_iter()
        .find(|name| find_on_path(Path::new(name)).is_some())
}

/// `program` as the system would find it: itself when it is a path, else
/// the first file of that name in a folder of `PATH`.
fn find_on_path(program: &Path) -> Option<PathBuf> {
    if program.components().count() > 1 {
        return program.is_file().then(|| program.to_path_buf());
    }
    let path = env::var_os("PATH")?;
    env::split_paths(&path)
        .flat_map(|dir| {
            let plain = dir.join(program);
            let exe = dir.join(program).with_extension("exe");
            [plain, exe]
        })
        .find(|candidate| candidate.is_file())
}

/// A unity file written into `OUT_DIR`, and whether it holds cold sources.
struct Unit {
    path: PathBuf,
    cold: bool,
}

/// Writes `count` files into `out`, each including a share of `sources` of
/// about the same compile time, and returns them. With two files or more
/// (and a cold level that differs), the cold sources go into files of their
/// own, as many as their share of the cost calls for (at least one, and at
/// least one file for the rest).
fn unity_files(
    description: &Description,
    sources: &[PathBuf],
    count: usize,
    split_cold: bool,
    out: &Path,
) -> Vec<Unit> {
    let count = count.min(sources.len()).max(1);
    let (cold, hot): (Vec<&PathBuf>, Vec<&PathBuf>) = sources
        .iter()
        .partition(|src| split_cold && count > 1 && description.is_cold(src));
    let cost =
        |group: &[&PathBuf]| -> u64 { group.iter().map(|src| description.compile_cost(src)).sum() };
    let (cold_cost, hot_cost) = (cost(&cold), cost(&hot));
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
        for members in balance(description, group, files) {
            let text: String = members
                .iter()
                .map(|src| format!("#include \"{}\"\n", slashed(src)))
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
fn balance<'a>(
    description: &Description,
    sources: &[&'a PathBuf],
    count: usize,
) -> Vec<Vec<&'a PathBuf>> {
    if count == 0 {
        return Vec::new();
    }
    let mut by_cost: Vec<(u64, &PathBuf)> = sources
        .iter()
        .map(|src| (description.compile_cost(src), *src))
        .collect();
    insertion_sort(&mut by_cost, |a, b| a.0 > b.0 || (a.0 == b.0 && a.1 < b.1));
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
            insertion_sort(&mut members, |a, b| a < b);
            members
        })
        .collect()
}

/// Sorts `items` so that no item comes `before` the one ahead of it. A few
/// dozen sources: one small loop compiles in a fraction of the time the
/// standard library's sort takes for each type it is used with, and the
/// build script's compile is on the path of every clean build.
fn insertion_sort<T>(items: &mut [T], before: impl Fn(&T, &T) -> bool) {
    for i in 1..items.len() {
        let mut j = i;
        while j > 0 && before(&items[j], &items[j - 1]) {
            items.swap(j, j - 1);
            j -= 1;
        }
    }
}

/// The time of the newest input of the core: any file under the source
/// folders but the crate's Rust files, the test build's sources, the build
/// description and the compiler itself.
fn newest_input(
    root: &Path,
    description: &Description,
    variant: &Variant,
    compilers: &Compilers,
) -> Option<SystemTime> {
    fn scan(dir: &Path, newest: &mut Option<SystemTime>) {
        for entry in std::fs::read_dir(dir).into_iter().flatten().flatten() {
            let path = entry.path();
            if path.is_dir() {
                scan(&path, newest);
            } else if path.extension().map_or(true, |ext| ext != "rs") {
                note(&path, newest);
            }
        }
    }
    fn note(path: &Path, newest: &mut Option<SystemTime>) {
        if let Ok(time) = std::fs::metadata(path).and_then(|m| m.modified()) {
            *newest = Some(newest.map_or(time, |t| t.max(time)));
        }
    }
    let mut newest = None;
    for dir in &description.dirs {
        scan(&root.join(dir), &mut newest);
    }
    for file in &variant.sources {
        note(file, &mut newest);
    }
    note(&root.join(DESCRIPTION), &mut newest);
    note(&find_on_path(compilers.hot.path())?, &mut newest);
    newest
}

/// Whether `object` was made by `command` (recorded in `stamp`) after the
/// newest input (the unity file, rewritten when its share changes, among
/// them); without a known newest input, never.
fn is_fresh(object: &Path, stamp: &Path, command: &str, newest: Option<SystemTime>) -> bool {
    let made = std::fs::metadata(object).and_then(|m| m.modified());
    match (made, newest) {
        (Ok(made), Some(newest)) => {
            made > newest && std::fs::read_to_string(stamp).ok().as_deref() == Some(command)
        }
        _ => false,
    }
}

/// Every `.cpp` file under `dir`.
fn collect(dir: &Path, out: &mut Vec<PathBuf>) {
    let entries = match std::fs::read_dir(dir) {
        Ok(entries) => entries,
        Err(_) => return,
    };
    for entry in entries.flatten() {
        let path = entry.path();
        if path.is_dir() {
            collect(&path, out);
        } else if path.extension().map_or(false, |ext| ext == "cpp") {
            out.push(path);
        }
    }
}
