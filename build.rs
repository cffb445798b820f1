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
//!
//! The script is compiled before any C++ starts, on the path of every clean
//! build, so it is written with plain loops over a few concrete types: each
//! generic helper, iterator adapter or closure it uses is one more function
//! for rustc to instantiate and generate.

use std::env;
use std::ffi::OsStr;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Child, Command, Stdio};
use std::time::SystemTime;

fn main() {
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    println!("cargo:rerun-if-changed=build.rs");
    // Set only by the fault-injection test build, for its bridge check macro.
    println!("cargo:rustc-check-cfg=cfg(quarlo_bridge_probe)");
    build_core(
        &root,
        &Variant {
            defines: &[],
            sources: &[],
        },
    );
}

/// What a test build adds to the core users get: preprocessor switches and
/// sources of its own, compiled with the same flags into the same library.
pub struct Variant<'a> {
    pub defines: &'a [&'a str],
    pub sources: &'a [PathBuf],
}

/// Builds the core under `root` (with `variant`'s additions) into a static
/// library in `OUT_DIR` and tells cargo to link it and the C++ runtime.
pub fn build_core(root: &Path, variant: &Variant) {
    let out = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let mut plan = Plan::make(root, variant, &out);
    let compiling = compile(&mut plan);
    // Asked while the compilers run: how to link the C++ runtime library.
    let runtime = plan.compilers.runtime_library(&out);
    compiling.wait(&plan);
    link(&plan, &runtime);
}

/// Everything decided before a compiler starts: the compilers and, for each
/// unity file, its object, its command and whether the object is current.
struct Plan {
    compilers: Compilers,
    jobs: Vec<Job>,
}

/// One unity file to compile.
struct Job {
    unit: PathBuf,
    object: PathBuf,
    command: Command,
    /// The command as recorded beside the object once it succeeded.
    text: String,
    fresh: bool,
}

impl Plan {
    fn make(root: &Path, variant: &Variant, out: &Path) -> Plan {
        let description = Description::read(root);
        rerun_lines(root, &description);
        let sources = sources(root, &description, variant);
        let compilers = Compilers::new(root, &description, variant);
        // One unity file a job, at most `max-unity-files`: the standard
        // headers are parsed again in every file, so a file more than there
        // are compilers to run it only adds work (bench/README.md, unity
        // split). With two or more, the cold sources get files of their own.
        let split_cold = compilers.cold.args() != compilers.hot.args();
        let count = jobs().min(description.max_unity_files);
        let units = unity_files(&sources, count, split_cold, out);
        // The script reruns when anything under the source folders changes,
        // the crate's Rust files too: an object newer than every input of the
        // core, made by the same command, is kept.
        let newest = newest_input(root, &description, variant, &compilers);
        let mut jobs = Vec::new();
        for (unit, cold) in units {
            let object = unit.with_extension(compilers.object_extension());
            let command = compilers.compile_command(&unit, cold, &object);
            let text = format!("{command:?}");
            let fresh = is_fresh(&unit, &object, &text, newest);
            jobs.push(Job {
                unit,
                object,
                command,
                text,
                fresh,
            });
        }
        Plan { compilers, jobs }
    }
}

/// As many compilers at once as cargo's `-j` allows this build script (or,
/// run without cargo, as the machine has cores); the count changes nothing
/// in the output, so it is no reason to rebuild.
fn jobs() -> usize {
    if let Ok(text) = env::var("NUM_JOBS") {
        match text.parse::<usize>() {
            Ok(n) => return n.max(1),
            Err(_) => panic!("NUM_JOBS is `{text}`, not a number of jobs"),
        }
    }
    match std::thread::available_parallelism() {
        Ok(n) => n.get(),
        Err(_) => 1,
    }
}

/// The compilers started for the stale unity files, each writing its
/// messages to a file of its own: the index of the job, its log, the child.
struct Compiling {
    running: Vec<(usize, PathBuf, std::io::Result<Child>)>,
}

/// Starts a compiler for every unity file whose object is not current, all
/// at once; the build script itself only waits.
fn compile(plan: &mut Plan) -> Compiling {
    let mut running = Vec::new();
    for (index, job) in plan.jobs.iter_mut().enumerate() {
        if job.fresh {
            continue;
        }
        let _ = fs::remove_file(job.unit.with_extension("command"));
        let log = job.unit.with_extension("log");
        let child = match fs::File::create(&log) {
            Ok(file) => job.command.stdout(Stdio::null()).stderr(file).spawn(),
            Err(e) => Err(e),
        };
        running.push((index, log, child));
    }
    Compiling { running }
}

impl Compiling {
    /// Waits for every compiler; records the command of each that succeeded
    /// beside its object, and fails the build with the messages of those
    /// that did not.
    fn wait(self, plan: &Plan) {
        let mut failures = String::new();
        let mut not_started = None;
        for (index, log, child) in self.running {
            let job = &plan.jobs[index];
            let status = match child {
                Ok(mut child) => child.wait(),
                Err(e) => Err(e),
            };
            match status {
                Ok(status) if status.success() => {
                    let _ = fs::write(job.unit.with_extension("command"), &job.text);
                }
                Ok(_) => {
                    let messages = fs::read_to_string(&log).unwrap_or_default();
                    failures.push_str(&format!("{}:\n{messages}\n", job.unit.display()));
                }
                Err(e) => not_started = Some(e),
            }
        }
        if let Some(e) = not_started {
            plan.compilers.does_not_run(&e);
        }
        if !failures.is_empty() {
            panic!(
                "compiling the C++ core with `{}` failed:\n{failures}",
                plan.compilers.name()
            );
        }
    }
}

/// Archives the objects and prints the lines that link the library and the
/// C++ runtime.
fn link(plan: &Plan, runtime: &Runtime) {
    let mut archive = cc::Build::new();
    archive.cpp(true);
    for job in &plan.jobs {
        archive.object(&job.object);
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

/// The keys every description gives, each once.
const REQUIRED: [&str; 6] = [
    "dirs",
    "std",
    "level",
    "cold-level",
    "max-unity-files",
    "source-overhead",
];

impl Description {
    /// Reads the description under `root`; a line it cannot read, a key it
    /// lacks, or a folder or file it names that does not exist fails the
    /// build, naming the line.
    fn read(root: &Path) -> Description {
        let path = root.join(DESCRIPTION);
        let text = match fs::read_to_string(&path) {
            Ok(text) => text,
            Err(e) => panic!("reading {}: {e}", path.display()),
        };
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
        let mut seen = [false; REQUIRED.len()];
        for (index, line) in text.lines().enumerate() {
            let number = index + 1;
            let line = match line.find('#') {
                Some(comment) => &line[..comment],
                None => line,
            };
            let mut words: Vec<&str> = line.split_whitespace().collect();
            if words.is_empty() {
                continue;
            }
            let key = words.remove(0);
            for (i, required) in REQUIRED.iter().enumerate() {
                if key == *required {
                    seen[i] = true;
                }
            }
            let line = Line {
                number,
                text: line.trim(),
            };
            match key {
                "dirs" => {
                    for dir in &words {
                        if !root.join(dir).is_dir() {
                            line.fails(&format!("source folder `{dir}` does not exist"));
                        }
                        description.dirs.push(dir.to_string());
                    }
                }
                "std" => description.std = line.one(&words).to_string(),
                "gnu-flag" => {
                    for flag in &words {
                        description.gnu_flags.push(flag.to_string());
                    }
                }
                "level" => description.level = line.one(&words).to_string(),
                "cold-level" => description.cold_level = line.one(&words).to_string(),
                "cold" => {
                    let file = line.one(&words);
                    line.names_a_file(root, file);
                    description.cold.push(file.to_string());
                }
                "max-unity-files" => {
                    description.max_unity_files = line.number(line.one(&words)).max(1) as usize
                }
                "cost" => {
                    if words.len() != 2 {
                        line.unreadable();
                    }
                    line.names_a_file(root, words[0]);
                    description
                        .costs
                        .push((words[0].to_string(), line.number(words[1])));
                }
                "source-overhead" => description.source_overhead = line.number(line.one(&words)),
                _ => line.unreadable(),
            }
        }
        for (i, key) in REQUIRED.iter().enumerate() {
            if !seen[i] {
                panic!("{DESCRIPTION}: no `{key}` line; the build needs one");
            }
        }
        description
    }
}

/// A line of the description, for reading its values and naming it in errors.
struct Line<'a> {
    number: usize,
    text: &'a str,
}

impl Line<'_> {
    fn fails(&self, problem: &str) -> ! {
        panic!("{DESCRIPTION}:{}: {problem}: `{}`", self.number, self.text)
    }

    fn unreadable(&self) -> ! {
        self.fails("cannot read the line")
    }

    fn one<'w>(&self, words: &[&'w str]) -> &'w str {
        if words.len() != 1 {
            self.unreadable();
        }
        words[0]
    }

    fn number(&self, word: &str) -> u64 {
        match word.parse() {
            Ok(n) => n,
            Err(_) => self.unreadable(),
        }
    }

    fn names_a_file(&self, root: &Path, file: &str) {
        if !root.join(file).is_file() {
            self.fails(&format!("`{file}` does not exist"));
        }
    }
}

/// A source of the core, with what the unity split needs to know of it.
struct Source {
    path: PathBuf,
    cold: bool,
    cost: u64,
}

/// Every `.cpp` under the source folders and the test build's own, sorted
/// by path, with the cost and level the description gives them.
fn sources(root: &Path, description: &Description, variant: &Variant) -> Vec<Source> {
    let mut paths = Vec::new();
    for dir in &description.dirs {
        collect(&root.join(dir), &mut paths);
    }
    paths.extend_from_slice(variant.sources);
    sort_paths(&mut paths);
    let mut sources = Vec::new();
    for path in paths {
        // The name the description uses: the path under the root.
        let name = match path.strip_prefix(root) {
            Ok(name) => slashed(name),
            Err(_) => String::new(),
        };
        let mut cost = None;
        for (file, measured) in &description.costs {
            if *file == name {
                cost = Some(*measured);
            }
        }
        // A source not measured yet is estimated from its size: about six
        // hundredths of a second a kilobyte.
        let cost = match cost {
            Some(cost) => cost,
            None => fs::metadata(&path).map_or(0, |m| m.len() * 6 / 1024),
        };
        sources.push(Source {
            cold: description.cold.contains(&name),
            cost: description.source_overhead + cost,
            path,
        });
    }
    sources
}

fn slashed(path: &Path) -> String {
    path.to_string_lossy().replace('\\', "/")
}

/// Every `.cpp` file under `dir`.
fn collect(dir: &Path, out: &mut Vec<PathBuf>) {
    let entries = match fs::read_dir(dir) {
        Ok(entries) => entries,
        Err(e) => panic!("reading the source folder {}: {e}", dir.display()),
    };
    for entry in entries {
        let path = match entry {
            Ok(entry) => entry.path(),
            Err(_) => continue,
        };
        if path.is_dir() {
            collect(&path, out);
        } else if path.extension() == Some(OsStr::new("cpp")) {
            out.push(path);
        }
    }
}

/// Sorts by path. A few dozen sources: one small loop compiles in a
/// fraction of the time the standard library's sort takes, and the build
/// script's compile is on the path of every clean build.
fn sort_paths(paths: &mut [PathBuf]) {
    for i in 1..paths.len() {
        let mut j = i;
        while j > 0 && paths[j] < paths[j - 1] {
            paths.swap(j, j - 1);
            j -= 1;
        }
    }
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
        for form in &variable_forms(name, &target) {
            println!("cargo:rerun-if-env-changed={form}");
        }
    }
    for name in OTHER_VARIABLES {
        println!("cargo:rerun-if-env-changed={name}");
    }
}

/// The names `cc` looks `name` up under, most specific first.
fn variable_forms(name: &str, target: &str) -> [String; 5] {
    [
        format!("{name}_{target}"),
        format!("{name}_{}", target.replace('-', "_")),
        format!("HOST_{name}"),
        format!("TARGET_{name}"),
        name.to_string(),
    ]
}

/// The first of `name`'s forms that is set, as `cc` reads it (`HOST_` only
/// when building for the host, which a proc macro always is).
fn variable(name: &str) -> Option<String> {
    let target = env::var("TARGET").unwrap_or_default();
    let host = env::var("HOST").unwrap_or_default();
    let skipped = if host == target { "TARGET_" } else { "HOST_" };
    for form in &variable_forms(name, &target) {
        if form.starts_with(skipped) {
            continue;
        }
        if let Ok(value) = env::var(form) {
            return Some(value);
        }
    }
    None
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
        for define in variant.defines {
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
            build.opt_level_str(&description.cold_level).get_compiler()
        };
        let mut extra_flags = Vec::new();
        let std_flag = if hot.is_like_msvc() {
            // C++ exceptions with the usual model; the sources are UTF-8.
            extra_flags.push("/EHsc".to_string());
            extra_flags.push("/utf-8".to_string());
            format!("/std:{}", description.std)
        } else {
            // `cc` asks for a section per function and per datum; the macro
            // library keeps nearly all of the core, so they would buy nothing
            // (bench/README.md, the build script).
            extra_flags.push("-fno-function-sections".to_string());
            extra_flags.push("-fno-data-sections".to_string());
            extra_flags.extend_from_slice(&description.gnu_flags);
            format!("-std={}", description.std)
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

    fn compile_command(&self, unit: &Path, cold: bool, object: &Path) -> Command {
        let tool = if cold { &self.cold } else { &self.hot };
        let mut command = tool.to_command();
        command.arg(&self.std_flag).args(&self.extra_flags);
        command.arg("-c").arg(unit);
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
        // The last `-stdlib=` among the compiler's flags decides; without
        // one, the driver's own choice.
        let mut chosen = None;
        for arg in self.hot.args() {
            if arg == "-stdlib=libc++" {
                chosen = Some("c++");
            } else if arg == "-stdlib=libstdc++" {
                chosen = Some("stdc++");
            }
        }
        if chosen.is_none() {
            chosen = self.driver_runtime_library(out);
        }
        let name = match chosen {
            Some(name) => name,
            None => return Runtime::AsCcChooses,
        };
        if name == "stdc++" && !cfg!(target_vendor = "apple") {
            if let Some(dir) = self.library_folder("libstdc++.a") {
                return Runtime::Static { dir };
            }
        }
        let shared = if cfg!(target_vendor = "apple") {
            format!("lib{name}.dylib")
        } else {
            format!("lib{name}.so")
        };
        Runtime::Shared {
            name,
            dir: self.library_folder(&shared),
        }
    }

    /// Asks the driver how it would link a C++ program (`-###` prints the
    /// linker command without running anything) and reads the runtime from it.
    fn driver_runtime_library(&self, out: &Path) -> Option<&'static str> {
        let probe = out.join("runtime_probe.cpp");
        if fs::write(&probe, "int main() {}\n").is_err() {
            return None;
        }
        let output = self
            .hot
            .to_command()
            .arg("-###")
            .arg(&probe)
            .arg("-o")
            .arg(out.join("runtime_probe"))
            .output();
        let output = match output {
            Ok(output) => output,
            Err(_) => return None,
        };
        let mut found = None;
        for word in String::from_utf8_lossy(&output.stderr).split_whitespace() {
            match word.trim_matches('"') {
                "-lc++" => found = Some("c++"),
                "-lstdc++" => found = Some("stdc++"),
                _ => {}
            }
        }
        found
    }

    /// The folder of the library file `name` where the compiler finds it, so
    /// that the linker Rust uses finds the same library outside the default
    /// paths.
    fn library_folder(&self, name: &str) -> Option<PathBuf> {
        let output = self
            .hot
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
    if find_on_path(Path::new("g++")).is_some() {
        return Some("g++");
    }
    if find_on_path(Path::new("clang++")).is_some() {
        return Some("clang++");
    }
    None
}

/// `program` as the system would find it: itself when it is a path, else
/// the first file of that name in a folder of `PATH`.
fn find_on_path(program: &Path) -> Option<PathBuf> {
    if program.components().count() > 1 {
        return if program.is_file() {
            Some(program.to_path_buf())
        } else {
            None
        };
    }
    let path = env::var_os("PATH")?;
    for dir in env::split_paths(&path) {
        let plain = dir.join(program);
        if plain.is_file() {
            return Some(plain);
        }
        let exe = plain.with_extension("exe");
        if exe.is_file() {
            return Some(exe);
        }
    }
    None
}

/// Writes `count` files into `out`, each including a share of `sources` of
/// about the same compile time, and returns each with whether it holds cold
/// sources. With two files or more (and `split_cold`), the cold sources go
/// into files of their own, as many as their share of the cost calls for (at
/// least one, and at least one file for the rest).
fn unity_files(
    sources: &[Source],
    count: usize,
    split_cold: bool,
    out: &Path,
) -> Vec<(PathBuf, bool)> {
    let count = count.min(sources.len()).max(1);
    let split_cold = split_cold && count > 1;
    let (mut hot, mut cold) = (Vec::new(), Vec::new());
    let (mut hot_cost, mut cold_cost) = (0, 0);
    for source in sources {
        if split_cold && source.cold {
            cold.push(source);
            cold_cost += source.cost;
        } else {
            hot.push(source);
            hot_cost += source.cost;
        }
    }
    let cold_files = if cold.is_empty() {
        0
    } else {
        let total = cold_cost + hot_cost;
        let share = (count as u64 * cold_cost + total / 2) / total.max(1);
        (share as usize).clamp(1, count - 1)
    };
    // The files for the common path first: the archive lists their objects
    // first, so theirs are the copies of shared inline code the linker keeps.
    let mut units = Vec::new();
    write_shares(balance(hot, count - cold_files), false, out, &mut units);
    write_shares(balance(cold, cold_files), true, out, &mut units);
    units
}

/// Writes a unity file for each share, numbered on from those in `units`.
fn write_shares(
    shares: Vec<Vec<&Source>>,
    cold: bool,
    out: &Path,
    units: &mut Vec<(PathBuf, bool)>,
) {
    for share in shares {
        let mut text = String::new();
        for source in share {
            text.push_str(&format!("#include \"{}\"\n", slashed(&source.path)));
        }
        let path = out.join(format!("quarlo_core_{}.cpp", units.len()));
        // Rewritten only when it changes, so an unchanged share keeps its object.
        if fs::read_to_string(&path).ok().as_deref() != Some(text.as_str()) {
            if let Err(e) = fs::write(&path, text) {
                panic!("writing {}: {e}", path.display());
            }
        }
        units.push((path, cold));
    }
}

/// Splits `sources` (sorted by path) into at most `count` shares of about
/// the same cost, each in path order: the costliest first, each into the
/// lightest share so far.
fn balance(mut sources: Vec<&Source>, count: usize) -> Vec<Vec<&Source>> {
    let mut shares: Vec<(u64, Vec<&Source>)> = Vec::new();
    for _ in 0..count {
        shares.push((0, Vec::new()));
    }
    if shares.is_empty() {
        return Vec::new();
    }
    // Costliest first; among equal costs, path order (the sort is stable).
    for i in 1..sources.len() {
        let mut j = i;
        while j > 0 && sources[j].cost > sources[j - 1].cost {
            sources.swap(j, j - 1);
            j -= 1;
        }
    }
    for source in &sources {
        let mut lightest = 0;
        for (i, share) in shares.iter().enumerate() {
            if share.0 < shares[lightest].0 {
                lightest = i;
            }
        }
        shares[lightest].0 += source.cost;
        shares[lightest].1.push(source);
    }
    let mut result = Vec::new();
    for (_, mut members) in shares {
        if members.is_empty() {
            continue;
        }
        // Back into path order, which the sorted input gives by position.
        for i in 1..members.len() {
            let mut j = i;
            while j > 0 && members[j].path < members[j - 1].path {
                members.swap(j, j - 1);
                j -= 1;
            }
        }
        result.push(members);
    }
    result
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
    let mut newest = None;
    for dir in &description.dirs {
        newest_under(&root.join(dir), &mut newest);
    }
    for file in variant.sources {
        note_time(file, &mut newest);
    }
    note_time(&root.join(DESCRIPTION), &mut newest);
    note_time(&find_on_path(compilers.hot.path())?, &mut newest);
    newest
}

fn newest_under(dir: &Path, newest: &mut Option<SystemTime>) {
    let entries = match fs::read_dir(dir) {
        Ok(entries) => entries,
        Err(_) => return,
    };
    for entry in entries {
        let path = match entry {
            Ok(entry) => entry.path(),
            Err(_) => continue,
        };
        if path.is_dir() {
            newest_under(&path, newest);
        } else if path.extension() != Some(OsStr::new("rs")) {
            note_time(&path, newest);
        }
    }
}

fn note_time(path: &Path, newest: &mut Option<SystemTime>) {
    if let Ok(time) = fs::metadata(path).and_then(|m| m.modified()) {
        match newest {
            Some(t) if *t >= time => {}
            _ => *newest = Some(time),
        }
    }
}

/// Whether `object` was made by `command` (recorded beside `unit`) after
/// the newest input and after `unit` itself, which is rewritten when its
/// share changes; without a known newest input, never.
fn is_fresh(unit: &Path, object: &Path, command: &str, newest: Option<SystemTime>) -> bool {
    let mut newest = match newest {
        Some(newest) => newest,
        None => return false,
    };
    let unit_time = fs::metadata(unit).and_then(|m| m.modified());
    if let Ok(time) = unit_time {
        if time > newest {
            newest = time;
        }
    }
    let made = match fs::metadata(object).and_then(|m| m.modified()) {
        Ok(made) => made,
        Err(_) => return false,
    };
    let stamp = unit.with_extension("command");
    made > newest && fs::read_to_string(stamp).ok().as_deref() == Some(command)
}
