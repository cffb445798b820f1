//! A small stand-in for the `quarlo` async runtime: just enough runtime for the
//! code that `#[quarlo::main]`, `#[quarlo::test]` and `select!` expand to.
//!
//! - [`runtime`]: the builder, the runtimes and their `block_on` executor, and a
//!   per-thread log of every builder call so tests can check what the entry-point
//!   macros asked for.
//! - [`pin!`]: pins local variables in place.
//! - [`select!`]: waits on several futures at once.
//!
//! The features choose which pair of entry-point macros is offered as `main`
//! and `test`: with `rt-multi-thread` the full pair, with `rt` alone the
//! current-thread pair, with neither a pair that always fails.

#[cfg(feature = "rt")]
mod executor;
#[cfg(feature = "rt")]
pub mod runtime;
mod select;

#[cfg(feature = "rt-multi-thread")]
pub use quarlo_macros::{main, test};

#[cfg(all(feature = "rt", not(feature = "rt-multi-thread")))]
pub use quarlo_macros::{main_rt as main, test_rt as test};

#[cfg(not(feature = "rt"))]
pub use quarlo_macros::{main_fail as main, test_fail as test};

/// Building blocks of [`select!`]; not part of the public interface.
#[doc(hidden)]
pub mod __private {
    pub use crate::select::poll_fn;
    pub use quarlo_macros::{select_priv_clean_pattern, select_priv_declare_output_enum};
}

/// Pins each named local variable in place, shadowing it with a
/// `Pin<&mut T>` to its value.
///
/// ```
/// let future = async { 1 };
/// quarlo::pin!(future);
/// let _: core::pin::Pin<&mut dyn core::future::Future<Output = i32>> = future;
/// ```
///
/// The `let` form declares and pins in one go:
/// `quarlo::pin! { let a = async { 1 }; let b = async { 2 }; }`.
#[macro_export]
macro_rules! pin {
    ($($x:ident),* $(,)?) => { $(
        // Moved into a binding that the shadowing below makes unreachable, so
        // the value is never moved again until it is dropped in place.
        let mut $x = $x;
        #[allow(unused_mut)]
        let mut $x = unsafe { ::core::pin::Pin::new_unchecked(&mut $x) };
    )* };
    ($(let $x:ident = $init:expr;)*) => { $(
        let $x = $init;
        $crate::pin!($x);
    )* };
}
