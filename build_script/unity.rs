//! The unity plan: every `.cpp` under the source folders, split into unity
//! files of about the same compile time, one for each compiler cargo's jobs
//! allow (at most `max-unity-files`: the standard headers are parsed again
//! in every file, so a file more than there are compilers to run it only
//! adds work; bench/README.md, the unity split). With two files or more the
//! cold sources get files of their own, built at the cheaper level.
//!
//! Written with plain loops over a few concrete types: the build script is
//! compiled on the path of every clean build, and each generic helper or
//! closure is one more function for rustc to generate.

use super::description::Description;
use super::files;
use std::env;
use std::ffi::OsStr;
use std::fs;
use std::path::{Path, PathBuf};

/// A unity file to compile, and whether it holds cold sources.
pub struct Unit {
    pub path: PathBuf,
    pub cold: bool,
}

/// A source of the core, with what the split needs to know of it.
struct Source {
    path: PathBuf,
    cold: bool,
    cost: u64,
}

/// Writes the unity files of the sources the description finds and `extra` (a test
/// build's own) into `out`; `split_cold` when the cold level differs from
/// the core's.
pub fn plan(
    description: &Description,
    extra: &[PathBuf],
    split_cold: bool,
    out: &Path,
) -> Vec<Unit> {
    let sources = sources(description, extra);
    let count = jobs().min(description.max_unity_files as usize);
    let count = count.min(sources.len()).max(1);
    let split_cold = split_cold && count > 1;
    let (mut hot, mut cold) = (Vec::new(), Vec::new());
    let (mut hot_cost, mut cold_cost) = (0, 0);
    for source in &sources {
        if split_cold && source.cold {
            cold.push(source);
            cold_cost += source.cost;
        } else {
            hot.push(source);
            hot_cost += source.cost;
        }
    }
    // As many cold files as their share of the cost calls for: at least
    // one, and at least one file for the rest.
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
    write_shares(&hot, count - cold_files, false, out, &mut units);
    write_shares(&cold, cold_files, true, out, &mut units);
    units
}

/// As many compilers at once as cargo's `-j` allows this build script (or,
/// run without cargo, as the machine has cores).
fn jobs() -> usize {
    if let Ok(text) = env::var("NUM_JOBS") {
        match text.parse::<u64>() {
            Ok(n) => return n.max(1) as usize,
            Err(_) => panic!("NUM_JOBS is `{text}`, not a number of jobs"),
        }
    }
    match std::thread::available_parallelism() {
        Ok(n) => n.get(),
        Err(_) => 1,
    }
}

/// Every `.cpp` under the source folders and `extra`, sorted by path, with
/// the cost and level the description gives them.
fn sources(description: &Description, extra: &[PathBuf]) -> Vec<Source> {
    let mut paths = Vec::new();
    for dir in &description.dirs {
        collect(dir, &mut paths);
    }
    for path in extra {
        paths.push(path.clone());
    }
    sort_paths(&mut paths);
    let mut sources = Vec::new();
    for path in paths {
        let mut cost = None;
        for (file, measured) in &description.costs {
            if *file == path {
                cost = Some(*measured);
            }
        }
        // A source not measured yet is estimated from its size: about six
        // hundredths of a second a kilobyte.
        let cost = match cost {
            Some(cost) => cost,
            None => match fs::metadata(&path) {
                Ok(metadata) => metadata.len() * 6 / 1024,
                Err(e) => files::fails("reading", &path, e),
            },
        };
        let mut cold = false;
        for file in &description.cold {
            cold = cold || *file == path;
        }
        sources.push(Source {
            cold,
            cost: description.source_overhead + cost,
            path,
        });
    }
    sources
}

/// Every `.cpp` file under `dir`.
fn collect(dir: &Path, out: &mut Vec<PathBuf>) {
    for path in files::list(dir) {
        if path.is_dir() {
            collect(&path, out);
        } else if path.extension() == Some(OsStr::new("cpp")) {
            out.push(path);
        }
    }
}

/// Sorts by path. A few dozen sources: one small loop compiles in a
/// fraction of the time the standard library's sort takes.
fn sort_paths(paths: &mut [PathBuf]) {
    for i in 1..paths.len() {
        let mut j = i;
        while j > 0 && paths[j] < paths[j - 1] {
            paths.swap(j, j - 1);
            j -= 1;
        }
    }
}

/// Writes `count` unity files for `sources` (sorted by path), numbered on
/// from those in `units`, of about the same cost, each listing its sources
/// in path order: the costliest first (among equal costs, in path order),
/// each into the lightest file so far.
fn write_shares(sources: &[&Source], count: usize, cold: bool, out: &Path, units: &mut Vec<Unit>) {
    if count == 0 {
        return;
    }
    // Indices of `sources`, costliest first.
    let mut order: Vec<usize> = Vec::new();
    for i in 0..sources.len() {
        order.push(i);
        let mut j = i;
        while j > 0 && sources[order[j]].cost > sources[order[j - 1]].cost {
            order.swap(j, j - 1);
            j -= 1;
        }
    }
    // Each source into the lightest file so far (the first of equals), the
    // files' costs summed from the sources placed before it.
    let mut share_of = order.clone();
    for (placed, &i) in order.iter().enumerate() {
        let (mut lightest, mut lightest_cost) = (0, u64::MAX);
        for share in 0..count {
            let mut cost = 0;
            for &j in &order[..placed] {
                if share_of[j] == share {
                    cost += sources[j].cost;
                }
            }
            if cost < lightest_cost {
                lightest = share;
                lightest_cost = cost;
            }
        }
        share_of[i] = lightest;
    }
    for share in 0..count {
        let mut text = String::new();
        for (i, source) in sources.iter().enumerate() {
            if share_of[i] == share {
                text.push_str(&format!("#include \"{}\"\n", source.path.display()));
            }
        }
        if text.is_empty() {
            continue;
        }
        // Forward slashes, which every compiler takes in an include.
        #[cfg(windows)]
        let text = text.replace('\\', "/");
        let path = out.join(format!("quarlo_core_{}.cpp", units.len()));
        files::write(&path, &text);
        units.push(Unit { path, cold });
    }
}
