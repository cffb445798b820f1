//! The file operations of the build script, each failing the build with
//! the path it could not read or write.

use std::fs;
use std::io;
use std::path::{Path, PathBuf};

pub fn read(path: &Path) -> String {
    match fs::read_to_string(path) {
        Ok(text) => text,
        Err(e) => fails("reading", path, e),
    }
}

pub fn write(path: &Path, text: &str) {
    if let Err(e) = fs::write(path, text) {
        fails("writing", path, e);
    }
}

/// The paths of the entries of the folder `dir`.
pub fn list(dir: &Path) -> Vec<PathBuf> {
    let mut paths = Vec::new();
    let listing = match fs::read_dir(dir) {
        Ok(listing) => listing,
        Err(e) => fails("reading the folder", dir, e),
    };
    for entry in listing {
        match entry {
            Ok(entry) => paths.push(entry.path()),
            Err(e) => fails("reading the folder", dir, e),
        }
    }
    paths
}

pub fn fails(doing: &str, path: &Path, error: io::Error) -> ! {
    panic!("{doing} {}: {error}", path.display())
}
