//! Asks a host what the bridge asks it about spans, with the bridge's own
//! code (`host/bridge/spans.rs`): `on_fast_path!()` expands to `true` when
//! the host gives tokens lexed from text the call site's span already, so
//! that the bridge hands them on as lexed, and to `false` when the bridge
//! gives every such token the call site again.

extern crate proc_macro;

#[allow(dead_code)]
#[path = "../../host/bridge/spans.rs"]
mod spans;

use proc_macro::{Ident, Span, TokenStream, TokenTree};

#[proc_macro]
pub fn on_fast_path(_: TokenStream) -> TokenStream {
    let answer = if spans::lexing_keeps_call_site() {
        "true"
    } else {
        "false"
    };
    TokenTree::Ident(Ident::new(answer, Span::call_site())).into()
}
