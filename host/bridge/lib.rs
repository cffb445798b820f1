//! The Rust half of the bridge: hands the compiler's token streams to the C++
//! core one group level at a time and rebuilds what the core returns. Spans
//! and groups cross as integer handles into tables that live for one call.
//!
//! One job a file: `input` turns the compiler's trees into records and keeps
//! the handles; `check` reads the core's records before anything is built;
//! `rebuild` turns them into the compiler's trees; `spans` knows what the host
//! does with spans; `call` runs one call across the C ABI.
//!
//! A crate of its own, built beside the macros crate's build script; the
//! C++ core that `expand` calls is linked into the macros crate, whose
//! entry functions are the one caller, and which keeps a `#[used]` copy of
//! `CORE_FUNCTIONS` for the linker.

extern crate proc_macro;

/// The C ABI: record structs, codes and the core's functions, written from
/// `host/abi.def` (which the C++ side includes too) into `abi.rs`.
mod abi;

mod call;
mod check;
mod input;
mod punct_chars;
mod rebuild;
mod spans;

pub use abi::{CoreFunctions, CORE_FUNCTIONS};
pub use call::expand;
