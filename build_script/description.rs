//! Reads `core-build.txt`, the one description of how the core is built,
//! shared with the CMake projects (`cmake/quarlo_core.cmake`, which is as
//! strict): a line it cannot read, a key it lacks, or a folder or file it
//! names that does not exist fails the build, naming the line.

use std::path::{Path, PathBuf};

/// The file that holds the build description, at the root of the crate.
pub const DESCRIPTION: &str = "core-build.txt";

/// How the core is built.
pub struct Description {
    pub dirs: Vec<String>,
    pub std: String,
    pub gnu_flags: Vec<String>,
    pub level: String,
    pub cold_level: String,
    /// The cold sources and the measured costs, as paths under the root.
    pub cold: Vec<PathBuf>,
    pub max_unity_files: usize,
    pub costs: Vec<(PathBuf, u64)>,
    pub source_overhead: u64,
}

/// The keys every description gives, each once.
const REQUIRED: [&str; 6] = [
    "dirs",
    "std",
    "level",
    "cold-level",
    "max-unity-files",
    "source-overhead",
];

/// Reads the description under `root`.
pub fn read(root: &Path) -> Description {
    let text = super::files::read(&root.join(DESCRIPTION));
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
        let line = match line.find('#') {
            Some(comment) => &line[..comment],
            None => line,
        };
        let mut all = Vec::new();
        for word in line.split_whitespace() {
            all.push(word);
        }
        if all.is_empty() {
            continue;
        }
        let (key, words) = (all[0], &all[1..]);
        for (i, required) in REQUIRED.iter().enumerate() {
            if key == *required {
                seen[i] = true;
            }
        }
        let line = Line {
            number: index + 1,
            text: line.trim(),
        };
        match key {
            "dirs" => {
                for dir in words {
                    if !root.join(dir).is_dir() {
                        line.fails(&format!("source folder `{dir}` does not exist"));
                    }
                    description.dirs.push(dir.to_string());
                }
            }
            "std" => description.std = line.one(words).to_string(),
            "gnu-flag" => {
                for flag in words {
                    description.gnu_flags.push(flag.to_string());
                }
            }
            "level" => description.level = line.one(words).to_string(),
            "cold-level" => description.cold_level = line.one(words).to_string(),
            "cold" => {
                let file = line.file(root, line.one(words));
                description.cold.push(file);
            }
            "max-unity-files" => {
                description.max_unity_files = line.number(line.one(words)).max(1) as usize
            }
            "cost" => {
                if words.len() != 2 {
                    line.unreadable();
                }
                let file = line.file(root, words[0]);
                description.costs.push((file, line.number(words[1])));
            }
            "source-overhead" => description.source_overhead = line.number(line.one(words)),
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

    /// The file `file` under `root`, which must exist.
    fn file(&self, root: &Path, file: &str) -> PathBuf {
        let path = root.join(file);
        if !path.is_file() {
            self.fails(&format!("`{file}` does not exist"));
        }
        path
    }
}
