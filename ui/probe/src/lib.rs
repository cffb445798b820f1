//! Feeds token streams to the bridge check of quarlo-macros and compares the
//! two copies it hands back: the one that went back to the compiler as
//! source text and the one that went back one record a tree.

use proc_macro::{Delimiter, Group, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

/// Nesting of the groups `deep_nest` stands for: deep, and still far from
/// the compiler's own limits.
const DEEP: usize = 200;

/// `feed!(tokens)` hands `tokens` to the bridge check, with every identifier
/// `negative_one` replaced by the one literal `-1` (source text cannot spell
/// it) and every `deep_nest` by `DEEP` groups nested around `x`.
#[proc_macro]
pub fn feed(input: TokenStream) -> TokenStream {
    let mut out: TokenStream = "::quarlo_macros::bridge_priv_echo!".parse().unwrap();
    let mut args: TokenStream = "::quarlo_bridge_probe::same;".parse().unwrap();
    args.extend(replaced(input));
    let args = Group::new(Delimiter::Brace, args);
    out.extend(std::iter::once(TokenTree::Group(args)));
    out
}

fn replaced(input: TokenStream) -> TokenStream {
    input
        .into_iter()
        .map(|tree| match tree {
            TokenTree::Ident(ident) if ident.to_string() == "negative_one" => {
                let mut literal: Literal = "-1".parse().unwrap();
                literal.set_span(ident.span());
                TokenTree::Literal(literal)
            }
            TokenTree::Ident(ident) if ident.to_string() == "deep_nest" => {
                let mut tree: TokenTree = TokenTree::Ident(ident);
                let delimiters = [Delimiter::Parenthesis, Delimiter::Bracket, Delimiter::Brace];
                for level in 0..DEEP {
                    let mut inner = TokenStream::new();
                    inner.extend(std::iter::once(tree));
                    if level % 3 == 0 {
                        let mut punct = Punct::new('+', Spacing::Joint);
                        punct.set_span(Span::call_site());
                        inner.extend(std::iter::once(TokenTree::Punct(punct)));
                        inner.extend("= 1".parse::<TokenStream>().unwrap());
                    }
                    tree = TokenTree::Group(Group::new(delimiters[level % 3], inner));
                }
                tree
            }
            TokenTree::Group(group) => {
                let mut copy = Group::new(group.delimiter(), replaced(group.stream()));
                copy.set_span(group.span());
                TokenTree::Group(copy)
            }
            other => other,
        })
        .collect()
}

/// `same!((a…) (b…))` expands to nothing when both streams hold the same
/// trees (kind, text, spacing, delimiters) and every tree of the first,
/// except identifiers `keep_span`, has one and the same span; otherwise to a
/// `compile_error!` that shows both.
#[proc_macro]
pub fn same(input: TokenStream) -> TokenStream {
    let groups: Vec<TokenTree> = input.into_iter().collect();
    let (text, records) = match (&groups[..], groups.len()) {
        ([TokenTree::Group(a), TokenTree::Group(b)], 2) => (a.stream(), b.stream()),
        _ => return error("expected two parenthesised copies"),
    };
    let (left, right) = (describe(text.clone()), describe(records));
    if left != right {
        return error(&format!(
            "the copies differ:\n  text:    {left}\n  records: {right}"
        ));
    }
    let mut spans = Vec::new();
    let mut kept = Vec::new();
    collect_spans(text, &mut spans, &mut kept);
    let first = match spans.first() {
        Some(first) => first.clone(),
        None => return TokenStream::new(),
    };
    if let Some(other) = spans.iter().find(|s| **s != first) {
        return error(&format!(
            "a call-site copy holds span {other} besides {first}"
        ));
    }
    if let Some(same) = kept.iter().find(|s| **s == first) {
        return error(&format!("a `keep_span` identifier lost its span {same}"));
    }
    TokenStream::new()
}

fn describe(stream: TokenStream) -> String {
    let mut out = String::new();
    for tree in stream {
        match tree {
            TokenTree::Ident(ident) => out += &format!("I({ident}) "),
            TokenTree::Punct(punct) => {
                let joint = if punct.spacing() == Spacing::Joint {
                    "j"
                } else {
                    ""
                };
                out += &format!("P({}{joint}) ", punct.as_char());
            }
            TokenTree::Literal(literal) => out += &format!("L({literal}) "),
            TokenTree::Group(group) => {
                let inner = describe(group.stream());
                out += &format!("G{:?}[ {inner}] ", group.delimiter());
            }
        }
    }
    out
}

fn collect_spans(stream: TokenStream, spans: &mut Vec<String>, kept: &mut Vec<String>) {
    for tree in stream {
        let span = format!("{:?}", tree.span());
        match tree {
            TokenTree::Ident(ref ident) if ident.to_string() == "keep_span" => kept.push(span),
            TokenTree::Group(group) => {
                spans.push(span);
                collect_spans(group.stream(), spans, kept);
            }
            _ => spans.push(span),
        }
    }
}

fn error(message: &str) -> TokenStream {
    format!("::core::compile_error! {{ {message:?} }}")
        .parse()
        .unwrap()
}
