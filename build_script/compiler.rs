//! The compiler commands: `cc` finds the compiler for the machine that runs
//! rustc (`CXX_<triple>`, `HOST_CXX`, `CXX`, wrappers such as ccache),
//! speaks its flag dialect (g++ and clang++, `cl.exe` and `clang-cl`) and
//! adds `CXXFLAGS` in all their forms; this adds the standard, the level of
//! each unity file and the description's flags, and says which program could
//! not be started when one cannot.

use super::description::Description;
use super::named;
use std::env;
use std::path::{Path, PathBuf};
use std::process::Command;

/// The compiler commands for the hot and the cold unity files.
pub struct Compilers {
    pub hot: cc::Tool,
    /// The command of the cold unity files where it differs (not on MSVC,
    /// whose one level serves both).
    cold: Option<cc::Tool>,
    std_flag: String,
    extra_flags: Vec<String>,
}

/// The variable of `cc`'s tool variable `name` (`CXX`, `CXXSTDLIB`) that
/// is set for this build, and its value.
pub fn user_variable(name: &str) -> Option<(String, String)> {
    let target = env::var("TARGET").unwrap_or_default();
    let host = env::var("HOST").unwrap_or_default();
    named::named(name, &target, &host, &|form| env::var(form).ok())
}

impl Compilers {
    /// The compilers for the core under `root`, with `defines` set.
    pub fn new(root: &Path, description: &Description, defines: &[&str]) -> Compilers {
        let mut build = cc::Build::new();
        build
            .cpp(true)
            .include(root)
            .warnings(true)
            .extra_warnings(true)
            .debug(false)
            .cargo_metadata(false);
        for define in defines {
            build.define(define, None);
        }
        if user_variable("CXX").is_none() {
            if let Some(found) = default_compiler() {
                build.compiler(found);
            }
        }
        let hot = build.opt_level_str(description.level).get_compiler();
        let mut cold = None;
        if !hot.is_like_msvc() {
            let tool = build.opt_level_str(description.cold_level).get_compiler();
            if tool.args() != hot.args() {
                cold = Some(tool);
            }
        }
        let mut extra_flags = Vec::new();
        let std_flag = if hot.is_like_msvc() {
            // C++ exceptions with the usual model; the sources are UTF-8.
            extra_flags.push("/EHsc".to_string());
            extra_flags.push("/utf-8".to_string());
            format!("/std:{}", description.std)
        } else {
            for flag in &description.gnu_flags {
                extra_flags.push(flag.to_string());
            }
            format!("-std={}", description.std)
        };
        Compilers {
            hot,
            cold,
            std_flag,
            extra_flags,
        }
    }

    /// Whether the cold unity files get a command of their own.
    pub fn has_cold_level(&self) -> bool {
        self.cold.is_some()
    }

    pub fn object_extension(&self) -> &'static str {
        if self.hot.is_like_msvc() {
            "obj"
        } else {
            "o"
        }
    }

    /// The command that compiles `unit` into `object`.
    pub fn command(&self, unit: &Path, cold: bool, object: &Path) -> Command {
        let tool = match &self.cold {
            Some(tool) if cold => tool,
            _ => &self.hot,
        };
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

    /// The compiler, for messages.
    pub fn name(&self) -> std::path::Display<'_> {
        self.hot.path().display()
    }

    /// Fails the build for a compiler command that could not be started,
    /// naming the program that could not: the wrapper `cc` runs the compiler
    /// through, or the compiler.
    pub fn does_not_start(&self, error: &std::io::Error) -> ! {
        let command = self.hot.to_command();
        let program = Path::new(command.get_program());
        if program != self.hot.path() {
            panic!(
                "quarlo-macros: the compiler wrapper `{}` could not be started: {error}. \
                 `cc` runs the C++ compiler `{}` through it, as the compiler variable or \
                 RUSTC_WRAPPER asks; install it or leave it out.",
                program.display(),
                self.name()
            );
        }
        match user_variable("CXX") {
            Some((variable, value)) => panic!(
                "quarlo-macros: the C++ compiler `{value}` set by {variable} could not be \
                 started: {error}. Install a C++20 compiler (Debian/Ubuntu: `apt install \
                 g++`) or point the variable at one that works."
            ),
            None => panic!(
                "quarlo-macros needs a C++20 compiler to build its macro core, and none of \
                 `c++`, `g++` or `clang++` was found ({error}). Install one (Debian/Ubuntu: \
                 `apt install g++`, Fedora: `dnf install gcc-c++`, macOS: `xcode-select \
                 --install`) or set the CXX environment variable to its path."
            ),
        }
    }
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
pub fn find_on_path(program: &Path) -> Option<PathBuf> {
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
