//! Procedural macros of the `quarlo` async runtime.

#[path = "../host/bridge.rs"]
mod bridge;

use proc_macro::TokenStream;

const MAIN: u32 = 0;
const MAIN_RT: u32 = 1;
const TEST: u32 = 2;
const TEST_RT: u32 = 3;
const MAIN_FAIL: u32 = 4;
const TEST_FAIL: u32 = 5;
const DECLARE_OUTPUT_ENUM: u32 = 6;
const CLEAN_PATTERN: u32 = 7;

/// Marks the async function to be executed by the selected runtime.
#[proc_macro_attribute]
pub fn main(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(MAIN, args, item)
}

/// Marks the async function to be executed by the current-thread runtime.
#[proc_macro_attribute]
pub fn main_rt(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(MAIN_RT, args, item)
}

/// Marks an async function as a test, run on a fresh runtime.
#[proc_macro_attribute]
pub fn test(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(TEST, args, item)
}

/// Marks an async function as a test, run on a fresh current-thread runtime.
#[proc_macro_attribute]
pub fn test_rt(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(TEST_RT, args, item)
}

/// Always fails: the runtime was built without any of its runtimes.
#[proc_macro_attribute]
pub fn main_fail(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(MAIN_FAIL, args, item)
}

/// Always fails: the runtime was built without any of its runtimes.
#[proc_macro_attribute]
pub fn test_fail(args: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(TEST_FAIL, args, item)
}

/// Implementation detail of `select!`; not part of the public interface.
#[doc(hidden)]
#[proc_macro]
pub fn select_priv_declare_output_enum(input: TokenStream) -> TokenStream {
    bridge::expand(DECLARE_OUTPUT_ENUM, input, TokenStream::new())
}

/// Implementation detail of `select!`; not part of the public interface.
#[doc(hidden)]
#[proc_macro]
pub fn select_priv_clean_pattern(input: TokenStream) -> TokenStream {
    bridge::expand(CLEAN_PATTERN, input, TokenStream::new())
}
