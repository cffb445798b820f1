//! Starts a compiler for every unity file, all at once, each writing its
//! messages to a file of its own, and waits for them: the build script
//! itself only waits (its own spawning beat `cc`'s parallel feature;
//! bench/README.md, the build script).

use super::compiler::Compilers;
use super::files;
use super::unity::Unit;
use std::fs;
use std::path::PathBuf;
use std::process::{Child, Stdio};

/// A compiler started for a unity file: the file, its object.
pub struct Running {
    unit: PathBuf,
    object: PathBuf,
    child: Child,
}

/// Starts the compiler of each of `units`. Each command is recorded beside
/// its unity file (`.command`), for the benchmarks that run it again. A
/// compiler that cannot be started fails the build at the first file: every
/// file has the same program.
pub fn start(units: &[Unit], compilers: &Compilers) -> Vec<Running> {
    let mut running = Vec::new();
    for unit in units {
        let object = unit.path.with_extension(compilers.object_extension());
        let mut command = compilers.command(&unit.path, unit.cold, &object);
        files::write(
            &unit.path.with_extension("command"),
            &format!("{command:?}"),
        );
        let log = unit.path.with_extension("log");
        let messages = match fs::File::create(&log) {
            Ok(file) => file,
            Err(e) => files::fails("writing", &log, e),
        };
        match command.stdout(Stdio::null()).stderr(messages).spawn() {
            Ok(child) => running.push(Running {
                unit: unit.path.clone(),
                object,
                child,
            }),
            Err(e) => compilers.does_not_start(&e),
        }
    }
    running
}

/// Waits for every compiler and returns the objects; fails the build with
/// the messages of those that failed.
pub fn wait(running: Vec<Running>, compilers: &Compilers) -> Vec<PathBuf> {
    let mut failures = String::new();
    let mut objects = Vec::new();
    for mut job in running {
        match job.child.wait() {
            Ok(status) if status.success() => {}
            Ok(_) => {
                let messages = files::read(&job.unit.with_extension("log"));
                failures.push_str(&format!("{}:\n{messages}\n", job.unit.display()));
            }
            Err(e) => files::fails("waiting for the compiler of", &job.unit, e),
        }
        objects.push(job.object);
    }
    if !failures.is_empty() {
        panic!(
            "compiling the C++ core with `{}` failed:\n{failures}",
            compilers.name()
        );
    }
    objects
}
