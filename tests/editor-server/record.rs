//! The rustc side of the editor-server comparison: runs a macro of the
//! product's table through the very bridge the product uses, inside rustc,
//! and appends to the file named by `QUARLO_RECORD_OUT` one JSON line with
//! the macro's name, its input and output trees, and the `Debug` text of the
//! call site and of every token's span, so that a client can map each output
//! span to the input token or call site it came from. The macro itself
//! expands to nothing.

use proc_macro::{Delimiter, Spacing, Span, TokenStream, TokenTree};
use std::io::Write;
use std::panic::{catch_unwind, AssertUnwindSafe};

/// Runs row `op` for the macro called `name` and records the call.
pub fn expand(name: &str, op: u32, args: TokenStream, item: TokenStream) -> TokenStream {
    let mut line = String::from("{");
    field(&mut line, "macro", &quoted(name));
    field(&mut line, "call_site", &span(Span::call_site()));
    field(&mut line, "mixed_site", &span(Span::mixed_site()));
    field(&mut line, "args", &trees(args.clone()));
    field(&mut line, "item", &trees(item.clone()));
    let result = catch_unwind(AssertUnwindSafe(|| crate::bridge::expand(op, args, item)));
    match result {
        Ok(output) => field(&mut line, "output", &trees(output)),
        Err(panic) => {
            let message = panic
                .downcast_ref::<String>()
                .cloned()
                .or_else(|| panic.downcast_ref::<&str>().map(|s| (*s).to_owned()))
                .unwrap_or_default();
            field(&mut line, "panic", &quoted(&message));
        }
    }
    line.pop();
    line.push_str("}\n");
    let path = std::env::var("QUARLO_RECORD_OUT").expect("QUARLO_RECORD_OUT names the record file");
    std::fs::OpenOptions::new()
        .create(true)
        .append(true)
        .open(&path)
        .and_then(|mut file| file.write_all(line.as_bytes()))
        .expect("the record file is writable");
    TokenStream::new()
}

fn field(out: &mut String, name: &str, value: &str) {
    out.push_str(&quoted(name));
    out.push(':');
    out.push_str(value);
    out.push(',');
}

fn quoted(text: &str) -> String {
    let mut out = String::from("\"");
    for c in text.chars() {
        match c {
            '"' => out.push_str("\\\""),
            '\\' => out.push_str("\\\\"),
            c if (c as u32) < 0x20 => out.push_str(&format!("\\u{:04x}", c as u32)),
            c => out.push(c),
        }
    }
    out.push('"');
    out
}

fn span(span: Span) -> String {
    quoted(&format!("{span:?}"))
}

/// `[tree, …]`; a leaf is `{"kind","text","span"}` (punctuation with
/// `joint`), a group `{"kind":"group","delimiter","open","close","span",
/// "trees"}`.
fn trees(stream: TokenStream) -> String {
    let mut out = String::from("[");
    for tree in stream {
        out.push('{');
        match tree {
            TokenTree::Ident(ident) => {
                field(&mut out, "kind", "\"ident\"");
                field(&mut out, "text", &quoted(&ident.to_string()));
                field(&mut out, "span", &span(ident.span()));
            }
            TokenTree::Punct(punct) => {
                field(&mut out, "kind", "\"punct\"");
                field(&mut out, "text", &quoted(&punct.as_char().to_string()));
                let joint = punct.spacing() == Spacing::Joint;
                field(&mut out, "joint", if joint { "true" } else { "false" });
                field(&mut out, "span", &span(punct.span()));
            }
            TokenTree::Literal(literal) => {
                field(&mut out, "kind", "\"literal\"");
                field(&mut out, "text", &quoted(&literal.to_string()));
                field(&mut out, "span", &span(literal.span()));
            }
            TokenTree::Group(group) => {
                let delimiter = match group.delimiter() {
                    Delimiter::Parenthesis => "\"paren\"",
                    Delimiter::Brace => "\"brace\"",
                    Delimiter::Bracket => "\"bracket\"",
                    Delimiter::None => "\"none\"",
                };
                field(&mut out, "kind", "\"group\"");
                field(&mut out, "delimiter", delimiter);
                field(&mut out, "open", &span(group.span_open()));
                field(&mut out, "close", &span(group.span_close()));
                field(&mut out, "span", &span(group.span()));
                field(&mut out, "trees", &trees(group.stream()));
            }
        }
        out.pop();
        out.push_str("},");
    }
    if out.ends_with(',') {
        out.pop();
    }
    out.push(']');
    out
}
