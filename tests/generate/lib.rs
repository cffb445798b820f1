//! The generators of the Rust files that come from the C++ core's tables,
//! run by this package's test (`generated_files.rs`).

pub mod abi;
pub mod macro_rows;
pub mod punct_chars;
mod table;
