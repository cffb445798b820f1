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

/// A compiler started for a unity file: the file, its object, its log.
pub struct Running {
    unit: PathBuf,
    object: PathBuf,
    log: PathBuf,
    child: std::io::Result<Child>,
}

/// Starts the compiler of each of `units`. Each command is recorded beside
/// its unity file (`.command`), for the benchmarks that run it again.
pub fn start(units: &[Unit], compilers: &Compilers) -> Vec<Running> {
    let mut running = Vec::new();
    for unit in units {
        let object = unit.path.with_extension(compilers.object_extension());
        let mut command = compilers.command(&unit.path, unit.cold, &object);
        let record = unit.path.with_extension("command");
        files::write(&record, &format!("{command:?}"));
        let log = unit.path.with_extension("log");
        let child = match fs::File::create(&log) {
            Ok(file) => command.stdout(Stdio::null()).stderr(file).spawn(),
            Err(e) => files::fails("writing", &log, e),
        };
        running.push(Running {
            unit: unit.path.clone(),
            object,
            log,
            child,
        });
    }
    running
}

/// Waits for every compiler and returns the objects; fails the build with
/// the messages of those that failed, or names the program that could not
/// be started.
pub fn wait(running: Vec<Running>, compilers: &Compilers) -> Vec<PathBuf> {
    let mut failures = String::new();
    let mut not_started = None;
    let mut objects = Vec::new();
    for job in running {
        objects.push(job.object);
        let status = match job.child {
            Ok(mut child) => child.wait(),
            Err(e) => {
                not_started = Some(e);
                continue;
            }
        };
        match status {
            Ok(status) if status.success() => {}
            Ok(_) => {
                let messages = files::read(&job.log);
                failures.push_str(&format!("{}:\n{messages}\n", job.unit.display()));
            }
            Err(e) => files::fails("waiting for the compiler of", &job.unit, e),
        }
    }
    if let Some(e) = not_started {
        compilers.does_not_start(&e);
    }
    if !failures.is_empty() {
        panic!(
            "compiling the C++ core with `{}` failed:\n{failures}",
            compilers.name()
        );
    }
    objects
}
