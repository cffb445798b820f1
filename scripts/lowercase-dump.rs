//! Prints what this toolchain's `str::to_lowercase` does, for
//! scripts/gen-lowercase.py: its Unicode version, every character's lower
//! case where it differs, and the two classes the final-sigma rule reads.
//!
//! Lines: `V major.minor.update`; `L code lower...` (hex); `C code` for a
//! character that counts as cased before a final sigma; `I code` for one the
//! rule skips as case-ignorable. A character both cased and case-ignorable is
//! skipped before its casing is looked at, so it is listed as `I` alone.

use std::fmt::Write;

fn ends_final(text: &str) -> bool {
    text.to_lowercase().ends_with('ς')
}

fn main() {
    let mut out = String::new();
    let (major, minor, update) = char::UNICODE_VERSION;
    writeln!(out, "V {major}.{minor}.{update}").unwrap();
    for c in (0..=0x10FFFFu32).filter_map(char::from_u32) {
        let lower: Vec<char> = c.to_lowercase().collect();
        if lower != [c] {
            write!(out, "L {:X}", c as u32).unwrap();
            for l in lower {
                write!(out, " {:X}", l as u32).unwrap();
            }
            out.push('\n');
        }
        // `cΣ` ends in a final sigma when `c` is cased and not skipped;
        // `AcΣ` also when `c` is skipped, `A` being cased.
        if ends_final(&format!("{c}Σ")) {
            writeln!(out, "C {:X}", c as u32).unwrap();
        } else if ends_final(&format!("A{c}Σ")) {
            writeln!(out, "I {:X}", c as u32).unwrap();
        }
    }
    print!("{out}");
}
