//! The build script's unity split (`build_script/unity.rs`): which sources
//! each unity file holds for a number of jobs, read from a description as
//! the build script reads it. A fault in the balance shows as a file that
//! holds the wrong sources, a cold source among hot ones, or one file too
//! many.

#[path = "../build_script/description.rs"]
mod description;
#[path = "../build_script/files.rs"]
mod files;
#[path = "../build_script/unity.rs"]
mod unity;

use std::env;
use std::fs;
use std::path::PathBuf;

/// Four sources under `core/` with costs 50, 30, 20 and 10; `w.cpp` cold.
const DESCRIPTION: &str = "dirs core\n\
                           std c++20\n\
                           level 1\n\
                           cold-level g # comment\n\
                           cold core/w.cpp\n\
                           max-unity-files 4\n\
                           cost core/x.cpp 50\n\
                           cost   core/y.cpp\t30\r\n\
                           cost core/z.cpp 20\n\
                           cost core/w.cpp 10\n\
                           source-overhead 0\n";

/// The unity files expected: each one's sources, and whether it is cold.
type Files = &'static [(&'static str, bool)];

#[test]
fn unity_files_hold_balanced_shares_in_path_order() {
    let root = env::temp_dir().join(format!("quarlo-unity-split-{}", std::process::id()));
    let out = root.join("out");
    fs::create_dir_all(root.join("core")).unwrap();
    fs::create_dir_all(&out).unwrap();
    for name in ["w", "x", "y", "z"] {
        fs::write(root.join("core").join(format!("{name}.cpp")), "").unwrap();
    }
    let description = description::read(&root, DESCRIPTION);
    // (jobs, cold sources split off, each file's sources and whether cold)
    let cases: [(&str, bool, Files); 6] = [
        ("1", true, &[("w x y z", false)]),
        ("2", false, &[("w x", false), ("y z", false)]),
        ("2", true, &[("x y z", false), ("w", true)]),
        ("3", true, &[("x", false), ("y z", false), ("w", true)]),
        (
            "4",
            false,
            &[("x", false), ("y", false), ("z", false), ("w", false)],
        ),
        // No more files than `max-unity-files`.
        (
            "9",
            true,
            &[("x", false), ("y", false), ("z", false), ("w", true)],
        ),
    ];
    for (jobs, split_cold, expected) in cases {
        env::set_var("NUM_JOBS", jobs);
        let units = unity::plan(&description, &[], split_cold, &out);
        let mut found = Vec::new();
        for unit in &units {
            let text = files::read(&unit.path);
            let mut names = Vec::new();
            for line in text.lines() {
                let path =
                    PathBuf::from(line.trim_start_matches("#include \"").trim_end_matches('"'));
                names.push(path.file_stem().unwrap().to_string_lossy().into_owned());
            }
            found.push((names.join(" "), unit.cold));
        }
        let expected: Vec<(String, bool)> = expected
            .iter()
            .map(|(names, cold)| (names.to_string(), *cold))
            .collect();
        assert_eq!(found, expected, "{jobs} jobs, cold split off: {split_cold}");
    }
    fs::remove_dir_all(&root).unwrap();
}
