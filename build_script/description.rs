//! Reads `core-build.txt`, the one description of how the core is built,
//! shared with the CMake projects (`cmake/quarlo_core.cmake`, which is as
//! strict): a line it cannot read, a key it lacks, or a folder or file it
//! names that does not exist fails the build, naming the line.

use std::path::{Path, PathBuf};

/// The file that holds the build description, at the root of the crate.
pub const DESCRIPTION: &str = "core-build.txt";

/// How the core is built; the words are those of the description's text.
pub struct Description<'a> {
    /// The source folders, and the cold sources and measured costs, as
    /// paths under the root.
    pub dirs: Vec<PathBuf>,
    pub std: &'a str,
    pub gnu_flags: Vec<&'a str>,
    pub level: &'a str,
    pub cold_level: &'a str,
    pub cold: Vec<PathBuf>,
    pub max_unity_files: u64,
    pub costs: Vec<(PathBuf, u64)>,
    pub source_overhead: u64,
}

/// The keys every description gives.
const REQUIRED: [&str; 6] = [
    "dirs",
    "std",
    "level",
    "cold-level",
    "max-unity-files",
    "source-overhead",
];

/// Reads the description `text` of the core under `root`.
pub fn read<'a>(root: &Path, text: &'a str) -> Description<'a> {
    let mut description = Description {
        dirs: Vec::new(),
        std: "",
        gnu_flags: Vec::new(),
        level: "",
        cold_level: "",
        cold: Vec::new(),
        max_unity_files: 1,
        costs: Vec::new(),
        source_overhead: 0,
    };
    let mut seen = [false; REQUIRED.len()];
    let (mut at, mut number) = (0, 0);
    while at < text.len() {
        number += 1;
        let (words, written) = line_words(text, &mut at);
        if words.is_empty() {
            continue;
        }
        for (i, required) in REQUIRED.iter().enumerate() {
            if words[0] == *required {
                seen[i] = true;
            }
        }
        let line = Line {
            number,
            text: written,
            words: &words[1..],
        };
        match words[0] {
            "dirs" => {
                for dir in line.words {
                    description.dirs.push(line.path(root, dir, true));
                }
            }
            "std" => description.std = line.one(),
            "gnu-flag" => {
                for flag in line.words {
                    description.gnu_flags.push(flag);
                }
            }
            "level" => description.level = line.one(),
            "cold-level" => description.cold_level = line.one(),
            "cold" => description.cold.push(line.path(root, line.one(), false)),
            "max-unity-files" => description.max_unity_files = line.number(line.one()).max(1),
            "cost" => {
                if line.words.len() != 2 {
                    line.unreadable();
                }
                let file = line.path(root, line.words[0], false);
                description.costs.push((file, line.number(line.words[1])));
            }
            "source-overhead" => description.source_overhead = line.number(line.one()),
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

/// The words of the line of `text` at `at`, split at ASCII blanks, up to a
/// `#`, and the line from its first word to its last; moves `at` to the
/// next line.
fn line_words<'a>(text: &'a str, at: &mut usize) -> (Vec<&'a str>, &'a str) {
    let bytes = text.as_bytes();
    let mut words = Vec::new();
    let (mut start, mut first, mut end) = (None, *at, *at);
    let mut comment = false;
    loop {
        let byte = if *at < bytes.len() { bytes[*at] } else { b'\n' };
        comment = comment || byte == b'#';
        let blank = comment || byte.is_ascii_whitespace();
        match start {
            Some(from) if blank => {
                if words.is_empty() {
                    first = from;
                }
                words.push(&text[from..*at]);
                start = None;
                end = *at;
            }
            None if !blank => start = Some(*at),
            _ => {}
        }
        *at += 1;
        if byte == b'\n' {
            return (words, &text[first..end]);
        }
    }
}

/// A line of the description and its words after the key, for reading its
/// values and naming it in errors.
struct Line<'a, 'w> {
    number: usize,
    text: &'a str,
    words: &'w [&'a str],
}

impl<'a> Line<'a, '_> {
    fn fails(&self, problem: &str) -> ! {
        panic!("{DESCRIPTION}:{}: {problem}: `{}`", self.number, self.text)
    }

    fn unreadable(&self) -> ! {
        self.fails("cannot read the line")
    }

    /// The one word after the key.
    fn one(&self) -> &'a str {
        if self.words.len() != 1 {
            self.unreadable();
        }
        self.words[0]
    }

    fn number(&self, word: &str) -> u64 {
        match word.parse() {
            Ok(n) => n,
            Err(_) => self.unreadable(),
        }
    }

    /// `name` under `root`, which must be a folder (`dir`) or a file.
    fn path(&self, root: &Path, name: &str, dir: bool) -> PathBuf {
        let path = root.join(name);
        if dir && !path.is_dir() {
            self.fails(&format!("source folder `{name}` does not exist"));
        }
        if !dir && !path.is_file() {
            self.fails(&format!("`{name}` does not exist"));
        }
        path
    }
}
