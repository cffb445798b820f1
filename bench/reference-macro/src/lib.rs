//! A minimal syn-based attribute macro: parses the item as a function and
//! prints it back, so the build pays for the parser it links.

use proc_macro::TokenStream;
use quote::quote;
use syn::{parse_macro_input, ItemFn};

/// Hands the function back after a round trip through syn.
#[proc_macro_attribute]
pub fn reference(_args: TokenStream, item: TokenStream) -> TokenStream {
    let function = parse_macro_input!(item as ItemFn);
    quote!(#function).into()
}
