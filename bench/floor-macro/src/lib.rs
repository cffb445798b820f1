//! An attribute macro that hands its item back untouched, so a crate that
//! spells out an expansion by hand still pays one macro call per function.

use proc_macro::TokenStream;

/// Returns the annotated item unchanged; the arguments are ignored.
#[proc_macro_attribute]
pub fn keep(_args: TokenStream, item: TokenStream) -> TokenStream {
    item
}
