//! rustc gives the tokens it lexes from text the call site's span, so the
//! bridge hands them on as lexed; this checks that the bridge knows it in
//! every rustc at hand: the one of this build, rustup's nightly and Debian's
//! (the declared `rust-version`). A compiler the bridge misjudges would only
//! be slower, so nothing else would notice.

use std::path::{Path, PathBuf};
use std::process::Command;

/// A rustc to check: how to start it, and what it is.
struct Compiler {
    name: &'static str,
    command: Vec<String>,
}

impl Compiler {
    fn command(&self) -> Command {
        let mut command = Command::new(&self.command[0]);
        command.args(&self.command[1..]);
        command
    }

    fn version(&self) -> Option<String> {
        let out = self.command().arg("--version").output().ok()?;
        out.status
            .success()
            .then(|| String::from_utf8_lossy(&out.stdout).trim().to_string())
    }
}

fn compilers() -> Vec<Compiler> {
    let this = std::env::var("RUSTC").unwrap_or_else(|_| "rustc".to_string());
    vec![
        Compiler {
            name: "this build's",
            command: vec![this],
        },
        Compiler {
            name: "rustup's nightly",
            command: ["rustup", "run", "nightly", "rustc"]
                .map(String::from)
                .to_vec(),
        },
        Compiler {
            name: "Debian's",
            command: vec!["/usr/bin/rustc".to_string()],
        },
    ]
}

fn run(mut command: Command, what: &str) {
    let out = command.output().unwrap_or_else(|e| panic!("{what}: {e}"));
    assert!(
        out.status.success(),
        "{what} failed:\n{}",
        String::from_utf8_lossy(&out.stderr)
    );
}

/// Builds the probe with `compiler` and compiles a crate that fails unless
/// it answers that the bridge is on its fast path.
fn check(compiler: &Compiler, here: &Path, work: &Path) {
    let mut probe = compiler.command();
    probe.args([
        "--edition=2021",
        "--crate-type=proc-macro",
        "--crate-name=probe",
    ]);
    probe.arg("--out-dir").arg(work).arg(here.join("probe.rs"));
    run(
        probe,
        &format!("building the probe with {} rustc", compiler.name),
    );
    let library = std::fs::read_dir(work)
        .expect("the work folder")
        .map(|entry| entry.expect("an entry").path())
        .find(|path| {
            let name = path.file_name().unwrap().to_string_lossy().into_owned();
            name.starts_with("libprobe.") || name == "probe.dll"
        })
        .expect("the probe library");
    let mut uses = compiler.command();
    uses.args(["--edition=2021", "--crate-type=lib", "--emit=metadata"]);
    uses.arg("--extern")
        .arg(format!("probe={}", library.display()));
    uses.arg("--out-dir").arg(work).arg(here.join("uses.rs"));
    run(uses, &format!("the fast path in {} rustc", compiler.name));
}

#[test]
fn rustc_takes_the_fast_path() {
    let root = PathBuf::from(env!("CARGO_MANIFEST_DIR"));
    let here = root.join("tests/fast-path");
    let work = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("fast-path");
    let mut checked = 0;
    for (i, compiler) in compilers().iter().enumerate() {
        let version = match compiler.version() {
            Some(version) => version,
            // The build's own compiler is always there.
            None if i > 0 => {
                eprintln!("no {} rustc here: not checked", compiler.name);
                continue;
            }
            None => panic!("{} rustc does not start", compiler.name),
        };
        let work = work.join(i.to_string());
        std::fs::create_dir_all(&work).expect("the work folder");
        check(compiler, &here, &work);
        eprintln!("{} rustc ({version}): on the fast path", compiler.name);
        checked += 1;
    }
    assert!(checked > 0);
}
