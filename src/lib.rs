//! Procedural macros of the `quarlo` async runtime: the entry-point
//! attributes `#[quarlo::main]` and `#[quarlo::test]`, which run an
//! `async fn` on a runtime of its own, and two hidden building blocks of the
//! runtime's `select!` macro.
//!
//! # Reach them through `quarlo`
//!
//! Programs do not depend on this crate and do not name it. They depend on
//! `quarlo`, which re-exports the macros, and write `#[quarlo::main]` on their
//! `async fn main` and `#[quarlo::test]` on their `async fn` tests, not
//! `#[quarlo_macros::main]`:
//!
//! ```
//! #[quarlo::main(flavor = "current_thread")]
//! async fn main() {
//!     let answer = async { 6 * 7 }.await;
//!     assert_eq!(answer, 42);
//! }
//! ```
//!
//! ```
//! #[quarlo::test]
//! async fn answers() {
//!     assert_eq!(async { 6 * 7 }.await, 42);
//! }
//! # fn main() {}
//! ```
//!
//! Each attribute turns the `async fn` into an ordinary function that builds
//! a runtime as its options ask and blocks on the function's own body. The
//! options, their defaults and the errors that misused ones report are
//! described with [`main`](macro@main) and [`test`](macro@test).
//!
//! # Which pair `quarlo` offers
//!
//! The macros behind `quarlo::main` and `quarlo::test` depend on the runtimes
//! that `quarlo` is built with, which its features choose:
//!
//! | Features of `quarlo` | `#[quarlo::main]` is | `#[quarlo::test]` is |
//! |---|---|---|
//! | `rt-multi-thread` (which turns on `rt`) | [`main`](macro@main) | [`test`](macro@test) |
//! | `rt` alone | [`main_rt`](macro@main_rt) | [`test_rt`](macro@test_rt) |
//! | neither | [`main_fail`](macro@main_fail) | [`test_fail`](macro@test_fail) |
//!
//! The `_rt` pair takes the same options but refuses the `multi_thread`
//! flavor, which is also the default flavor of `main`; the `_fail` pair
//! reports on every use that one of the two features is needed. Whichever
//! pair stands behind them, write `#[quarlo::main]` and `#[quarlo::test]`: the
//! names with a suffix exist for the runtime's re-export.
//!
//! `select_priv_declare_output_enum` and `select_priv_clean_pattern` are what
//! `quarlo::select!` expands into. They are hidden from this documentation
//! and are not part of the public interface.
//!
//! # Building needs a C++ compiler
//!
//! The logic of the macros is written in C++20 and compiled by this crate's
//! build script, so the machine that builds a program using `quarlo` needs a
//! C++20 compiler (g++ or clang++) as well as Rust. The build script uses the
//! compiler named by the `CXX` environment variable, with the flags of
//! `CXXFLAGS`, and otherwise the first of `c++`, `g++` and `clang++` that
//! runs; it links the C++ runtime library that this compiler uses (libstdc++,
//! or libc++ with `CXXFLAGS=-stdlib=libc++`). The C++ code runs only inside
//! the Rust compiler while it expands the macros: the program that is built
//! contains none of it and links no C++ library.

use quarlo_macros_bridge as bridge;

/// The core's functions, named in this crate's own object code: the build
/// script links the core into this crate, and a linker that reads an archive
/// once, where it stands on its command line (GNU ld, MinGW-w64's), takes
/// from it only what the code before it names; the bridge, which calls the
/// core, comes after it.
#[used]
static CORE_FUNCTIONS: bridge::CoreFunctions = bridge::CORE_FUNCTIONS;

use proc_macro::TokenStream;

/// The row numbers of the macro table (`src/macros.def`), one constant a
/// row: the entry function's name in capitals, written from the table into
/// `src/macro_rows.rs`. A test checks each entry function below against its
/// row.
mod rows {
    include!("macro_rows.rs");
}
use rows::*;

/// Runs an `async fn` on a `quarlo` runtime; usually the program's `main`.
///
/// The function becomes an ordinary function with the same name, signature,
/// visibility and attributes. Its body builds a runtime as the options ask,
/// blocks on the function's own body and returns what the body returns; if
/// the runtime cannot be built it panics with "Failed building the Runtime".
///
/// The `quarlo` crate offers this macro as `#[quarlo::main]` when it is built
/// with its multi-thread runtime (feature `rt-multi-thread`); see
/// [`main_rt`](macro@main_rt) for the basic runtime alone.
///
/// # Options
///
/// | Option | Value | Default | Allowed with flavor |
/// |---|---|---|---|
/// | `flavor` | `"current_thread"`, `"multi_thread"` or `"local"` | `"multi_thread"` | any |
#[doc = include_str!("doc/options.md")]
///
/// # Examples
///
/// The default multi-thread runtime:
///
/// ```
/// #[quarlo::main]
/// async fn main() {
///     println!("Hello from the runtime");
/// #   assert_eq!(quarlo::runtime::recorded()[0], "new_multi_thread");
/// }
/// ```
///
/// This expands, roughly, to
///
/// ```
/// fn main() {
///     let body = async {
///         println!("Hello from the runtime");
///     };
///     return quarlo::runtime::Builder::new_multi_thread()
///         .enable_all()
///         .build()
///         .expect("Failed building the Runtime")
///         .block_on(body);
/// }
/// ```
///
/// A set number of worker threads:
///
/// ```
/// #[quarlo::main(worker_threads = 2)]
/// async fn main() {
/// #   assert_eq!(quarlo::runtime::recorded()[1], "worker_threads(2)");
/// }
/// ```
///
/// Everything on the current thread, stopping the runtime when a spawned
/// task panics, and an `async` function that returns a value:
///
/// ```
/// #[quarlo::main(flavor = "current_thread", unhandled_panic = "shutdown_runtime")]
/// async fn main() -> Result<(), std::num::ParseIntError> {
///     let port: u16 = "8080".parse()?;
///     assert_eq!(port, 8080);
///     Ok(())
/// }
/// ```
///
/// The runtime under another name, for instance when it is re-exported by a
/// crate of your own:
///
/// ```
/// extern crate quarlo as my_runtime;
///
/// #[quarlo::main(crate = "my_runtime", flavor = "current_thread")]
/// async fn main() {}
/// ```
///
/// The default path `quarlo` is written as a plain name, so it finds whatever
/// `quarlo` is in scope where the function is: the runtime crate, or a module
/// or re-export of your own under that name. In a `#![no_implicit_prelude]`
/// module no crate is in scope by name; give the path from the crate root
/// there (everything else the macro writes is already named that way):
///
/// ```
/// #[no_implicit_prelude]
/// mod entry {
///     #[::quarlo::main(crate = "::quarlo", flavor = "current_thread")]
///     pub async fn run() -> u8 {
///         7
///     }
/// }
/// # fn main() {
/// #     assert_eq!(entry::run(), 7);
/// # }
/// ```
///
#[doc = include_str!("doc/local_flavor.md")]
///
/// ```
/// # #[cfg(quarlo_unstable)]
/// #[quarlo::main(flavor = "local")]
/// async fn main() {
///     let calls = quarlo::runtime::recorded();
///     assert_eq!(calls, ["new_current_thread", "enable_all", "build_local", "block_on"]);
/// }
/// # #[cfg(not(quarlo_unstable))]
/// # fn main() {}
/// ```
///
#[doc = include_str!("doc/errors.md")]
///
/// A function is unsuitable when it is not `async`, or when it is named
/// `main` and has parameters.
///
/// ```compile_fail
/// #[quarlo::main(flavor = "current_thread", worker_threads = 4)]
/// async fn main() {}
/// ```
// The expansion example shows the generated `fn main` on purpose.
#[allow(clippy::needless_doctest_main)]
#[proc_macro_attribute]
pub fn main(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(MAIN, args, item)
}

/// The [`main`](macro@main) macro for a `quarlo` built with its basic
/// runtime alone (feature `rt` without `rt-multi-thread`), which offers it as
/// `#[quarlo::main]`.
///
/// It works exactly like `main`, but the multi-thread runtime is not there:
/// the default flavor `multi_thread` is refused, so name the flavor.
///
/// ```
/// #[quarlo_macros::main_rt(flavor = "current_thread")]
/// async fn main() {
/// #   assert_eq!(quarlo::runtime::recorded()[0], "new_current_thread");
/// }
/// ```
///
/// ```compile_fail
/// // "The default runtime flavor is `multi_thread`, but the
/// // `rt-multi-thread` feature is disabled."
/// #[quarlo_macros::main_rt]
/// async fn main() {}
/// ```
///
/// The options are those of `main`; `worker_threads` has no flavor left
/// that takes it.
#[proc_macro_attribute]
pub fn main_rt(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(MAIN_RT, args, item)
}

/// Runs an `async fn` test on a fresh `quarlo` runtime.
///
/// The function becomes an ordinary test function: the macro adds the test
/// attribute, and the body builds a runtime as the options ask and blocks on
/// the function's own body. Other attributes such as `#[should_panic]` or
/// `#[ignore]` stay on the test; do not add `#[test]` yourself, the macro
/// reports a second test attribute as an error.
///
/// The `quarlo` crate offers this macro as `#[quarlo::test]` when it is built
/// with its multi-thread runtime (feature `rt-multi-thread`); see
/// [`test_rt`](macro@test_rt) for the basic runtime alone.
///
/// # Options
///
/// | Option | Value | Default | Allowed with flavor |
/// |---|---|---|---|
/// | `flavor` | `"current_thread"`, `"multi_thread"` or `"local"` | `"current_thread"` | any |
#[doc = include_str!("doc/options.md")]
///
/// In a `#![no_implicit_prelude]` module, write `crate = "::quarlo"` (see
/// [`main`](macro@main)).
///
/// # Examples
///
/// A plain test, and one that returns a `Result`:
///
/// ```
/// #[quarlo::test]
/// async fn adds() {
///     assert_eq!(async { 1 + 1 }.await, 2);
/// }
///
/// #[quarlo::test]
/// async fn parses() -> Result<(), std::num::ParseIntError> {
///     assert_eq!("7".parse::<u8>()?, 7);
///     Ok(())
/// }
/// # fn main() {}
/// ```
///
/// The multi-thread runtime with two workers:
///
/// ```
/// #[quarlo::test(flavor = "multi_thread", worker_threads = 2)]
/// async fn on_workers() {}
/// # fn main() {}
/// ```
///
/// A paused clock, which suits tests of timeouts, and the usual test
/// attributes:
///
/// ```
/// #[quarlo::test(start_paused = true)]
/// #[should_panic(expected = "timed out")]
/// async fn times_out() {
///     panic!("timed out");
/// }
/// # fn main() {}
/// ```
///
#[doc = include_str!("doc/local_flavor.md")]
///
/// ```
/// # #[cfg(quarlo_unstable)]
/// #[quarlo::test(flavor = "local")]
/// async fn on_this_thread() {}
/// # fn main() {}
/// ```
///
#[doc = include_str!("doc/errors.md")]
///
/// A function is unsuitable when it is not `async`, or when it has a second
/// test attribute.
///
/// ```compile_fail
/// #[quarlo::test]
/// #[test]
/// async fn twice() {}
/// # fn main() {}
/// ```
#[proc_macro_attribute]
pub fn test(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(TEST, args, item)
}

/// The [`test`](macro@test) macro for a `quarlo` built with its basic
/// runtime alone (feature `rt` without `rt-multi-thread`), which offers it as
/// `#[quarlo::test]`.
///
/// It works exactly like `test` and has the same default flavor,
/// `current_thread`; only `flavor = "multi_thread"` is refused.
///
/// ```
/// #[quarlo_macros::test_rt(start_paused = true)]
/// async fn paused() {}
/// # fn main() {}
/// ```
///
/// ```compile_fail
/// // "The runtime flavor `multi_thread` requires the `rt-multi-thread`
/// // feature."
/// #[quarlo_macros::test_rt(flavor = "multi_thread")]
/// async fn on_workers() {}
/// # fn main() {}
/// ```
#[proc_macro_attribute]
pub fn test_rt(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(TEST_RT, args, item)
}

/// The `#[quarlo::main]` of a `quarlo` built with neither of its runtimes
/// (neither feature `rt` nor `rt-multi-thread`): every use is a compile
/// error.
///
/// Whatever its arguments and whatever it stands on, the attribute reports
/// `The #[quarlo::main] macro requires rt or rt-multi-thread.` on itself, and
/// the item it stands on is dropped. Turn on a runtime feature of `quarlo` to
/// get [`main`](macro@main) (with `rt-multi-thread`) or
/// [`main_rt`](macro@main_rt) (with `rt` alone) in its place:
///
/// ```toml
/// [dependencies]
/// quarlo = { version = "0.1", features = ["rt-multi-thread"] }
/// ```
///
/// ```compile_fail
/// #[quarlo_macros::main_fail]
/// async fn main() {}
/// ```
#[proc_macro_attribute]
pub fn main_fail(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(MAIN_FAIL, args, item)
}

/// The `#[quarlo::test]` of a `quarlo` built with neither of its runtimes
/// (neither feature `rt` nor `rt-multi-thread`): every use is a compile
/// error.
///
/// Whatever its arguments and whatever it stands on, the attribute reports
/// `The #[quarlo::test] macro requires rt or rt-multi-thread.` on itself, and
/// the item it stands on is dropped. Turn on a runtime feature of `quarlo`,
/// for example for the tests alone:
///
/// ```toml
/// [dev-dependencies]
/// quarlo = { version = "0.1", features = ["rt"] }
/// ```
///
/// to get [`test`](macro@test) (with `rt-multi-thread`) or
/// [`test_rt`](macro@test_rt) (with `rt` alone) in its place.
///
/// ```compile_fail
/// #[quarlo_macros::test_fail]
/// async fn checks() {}
/// # fn main() {}
/// ```
#[proc_macro_attribute]
pub fn test_fail(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(TEST_FAIL, args, item)
}

/// Declares the output enumeration of one `quarlo::select!`, a variant per
/// branch, and the bit-mask type of its branches.
///
/// An implementation detail of `quarlo::select!`, hidden from the
/// documentation: not part of the public interface, and free to change in
/// any release. Use `quarlo::select!` instead.
#[doc(hidden)]
#[proc_macro]
pub fn select_priv_declare_output_enum(input: TokenStream) -> TokenStream {
    bridge::expand(SELECT_PRIV_DECLARE_OUTPUT_ENUM, input, TokenStream::new())
}

/// Gives back one `quarlo::select!` branch pattern without its binding
/// modifiers (`ref`, `mut` and the `mut` of `&mut`).
///
/// An implementation detail of `quarlo::select!`, hidden from the
/// documentation: not part of the public interface, and free to change in
/// any release. Use `quarlo::select!` instead.
#[doc(hidden)]
#[proc_macro]
pub fn select_priv_clean_pattern(input: TokenStream) -> TokenStream {
    bridge::expand(SELECT_PRIV_CLEAN_PATTERN, input, TokenStream::new())
}

/// Checks the compiler bridge itself: `path; tokens` becomes
/// `path! { (tokens) (tokens) }`, the first copy with the call site's span on
/// every token, the second with the span of the first of `tokens`.
///
/// Only in the test build of the fault-injection suite, whose wrapper of the
/// core answers it; never part of the published crate. Its number is no row
/// of the table.
#[cfg(quarlo_bridge_probe)]
#[proc_macro]
pub fn bridge_priv_echo(input: TokenStream) -> TokenStream {
    bridge::expand(BRIDGE_PROBE, input, TokenStream::new())
}

/// The operation of `bridge_priv_echo`: past every row of the table, so that
/// only the fault suite's core, which answers it, knows it.
#[cfg(quarlo_bridge_probe)]
const BRIDGE_PROBE: u32 = u32::MAX;
