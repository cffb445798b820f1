// Patterns: one node per kind of the pattern grammar, holding the trees it was
// read from, so that it prints back token for token with the user's spans.
// The `ref` and `mut` markers are separate trees that can be cleared.
#pragma once

#include <cstdint>

#include "host/maybe.h"
#include "syntax/attribute.h"
#include "syntax/parse.h"
#include "syntax/path.h"

namespace quarlo::syntax {

using host::Maybe;

enum class PatternKind : uint8_t {
  Ident,        // `ref mut x @ p`
  Reference,    // `&p`, `&mut p`
  Or,           // `p | q`, with an optional leading `|`
  Slice,        // `[p, q, ..]`
  Tuple,        // `()`, `(p,)`, `(p, q)`
  TupleStruct,  // `S(p, q)`
  Struct,       // `S { a: p, ref b, .. }`
  Paren,        // `(p)`
  Group,        // a none-delimited group around a pattern (a `$p:pat`)
  Box,          // `box p`
  Literal,      // `1`, `-1`, `"text"`, `true`
  Range,        // `a..=b`, `a..b`, `a..`, `..=b`, `a...b`
  Path,         // `None`, `Foo::Bar`, `<T as Tr>::C`
  Macro,        // `m!(…)`
  ConstBlock,   // `const { … }`
  Rest,         // `..`
  Wild,         // `_`
};

struct Pattern;

// The delimiter of a group that a pattern node re-creates when printed.
struct Delim {
  Delimiter delimiter = Delimiter::Parenthesis;
  Span span;
};

// Patterns separated by `,` (in a group) or `|` (an or-pattern); the
// separators are kept, so that a trailing one prints back.
struct PatternList {
  List<Pattern*> items;        // in the arena
  List<TokenTree> separators;  // separators[i] follows items[i]

  void to_tokens(TokenStream& out) const;
};

// A field of a struct pattern: `a: p`, `0: p`, or the shorthand `ref mut a`
// (no member and no colon: the pattern is the binding itself).
struct FieldPattern {
  List<Attribute> attributes;
  Maybe<TokenTree> member;
  Maybe<TokenTree> colon;
  Pattern* pattern = nullptr;  // in the arena

  bool is_shorthand() const { return !colon.has_value(); }
};

struct Pattern {
  PatternKind kind = PatternKind::Wild;

  // Ident: `ref`, `mut`, the name, `@` and the subpattern (all but the name
  // optional). Reference: `&` in `lead`, `mut` in `mutability`, the inner
  // pattern in `sub`. Box: `box` in `lead`, `sub`. Paren and Group: `delim`,
  // `sub`. Or: the leading `|` in `lead`, the alternatives in `list`.
  Maybe<TokenTree> by_ref;
  Maybe<TokenTree> mutability;
  Maybe<TokenTree> lead;
  Maybe<TokenTree> name;
  Maybe<TokenTree> at;
  Pattern* sub = nullptr;  // in the arena

  // TupleStruct and Struct: the path. Slice, Tuple, TupleStruct: `delim` and
  // the elements in `list`. Struct: `delim`, `fields` and, when present, the
  // rest `..` with its attributes in `rest`.
  Maybe<Path> path;
  Delim delim;
  PatternList list;
  List<FieldPattern> fields;
  List<TokenTree> field_commas;  // field_commas[i] follows fields[i]
  Maybe<TokenStream> rest;

  // Literal, Range, Path, Macro, ConstBlock, Rest, Wild: the trees as read.
  TokenStream tokens;

  // Every remaining tree in source order, each with its own span and spacing.
  void to_tokens(TokenStream& out) const;
  TokenStream into_tokens() const;
};

// A new empty pattern node in the arena.
Pattern* new_pattern();

// A pattern that may have alternatives at its top: `A | B`, `| A`.
ParseResult<Pattern> parse_pattern(const Cursor& at);

// A pattern without top-level alternatives (closure parameters, the select
// helper's input). Alternatives inside groups and fields are part of it.
ParseResult<Pattern> parse_single_pattern(const Cursor& at);

// Exactly one pattern without top-level alternatives making up all of
// `stream`.
Result<Pattern> parse_single_pattern_all(const TokenStream& stream);

}  // namespace quarlo::syntax
