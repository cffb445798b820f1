//! Reads `core-build.txt`, the one description of how the core is built,
//! shared with the CMake projects (`cmake/quarlo_core.cmake`, which is as
//! strict): a line it cannot read, a key it lacks, or a folder or file it
//! names that does not exist fails the build, naming the line.

use std::fs;
use std::path::Path;

/// The file that holds the build description, at the root of the crate.
pub const DESCRIPTION: &str = "core-build.txt";

/// How the core is built.
pub struct Description {
    pub dirs: Vec<String>,
    pub std: String,
    pub gnu_flags: Vec<String>,
    pub level: String,
    pub cold_level: String,
    pub cold: Vec<String>,
    pub max_unity_files: usize,
    pub costs: Vec<(String, u64)>,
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
            number: index + 1,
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
