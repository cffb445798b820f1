// The properties the fuzz targets hold every output to: a well-formed stream
// the compiler can take back, error renderings in their one form, and the
// shape of the select helpers' answers.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/tokens.h"

namespace quarlo::fuzz {

// The identifiers and literals of some streams, inside groups too.
class LeafSet {
 public:
  void add(const host::TokenStream& stream);
  bool has(const host::TokenTree& leaf) const;

 private:
  std::set<std::pair<host::TokenKind, std::string>> leaves_;
};

// Checks that every punctuation token is one of the language's characters
// and that every identifier and literal either came in (is in `came_in`) or
// lexes back as exactly one token of its kind with the same text.
void check_well_formed(const host::TokenStream& stream, const LeafSet& came_in);

// Positions of the `:: core :: compile_error ! { … }` invocations at the top
// level of `stream`, each checked to hold exactly one string literal.
std::vector<size_t> compile_errors(const host::TokenStream& stream);
// The number of tokens of one rendered error.
constexpr size_t COMPILE_ERROR_TOKENS = 8;

// The stream in one line: tokens separated by blanks, a joint punctuation
// character glued to what follows, groups with their delimiters and `«…»`
// for none-delimited ones. Lexing it gives the same tokens back when they
// came from the lexer.
std::string print(const host::TokenStream& stream);

// Compares kind, text, spacing and delimiter, and spans when `spans` is set,
// recursing into groups.
bool same_tokens(const host::TokenStream& a, const host::TokenStream& b, bool spans);

// One step of a stream flattened in source order: a leaf, or the opening or
// closing of a group. None-delimited groups leave no steps.
struct FlatToken {
  enum Kind { Leaf, Open, Close } kind;
  const host::TokenTree* tree;
};
std::vector<FlatToken> flatten_without_none_groups(const host::TokenStream& stream);
bool same_flat_token(const FlatToken& a, const FlatToken& b);

// Whether `stream` holds the identifier `ref` or `mut` anywhere.
bool has_binding_modifier(const host::TokenStream& stream);

// What `select_priv_declare_output_enum` answers for `branches` branches.
host::TokenStream expected_output_enum(size_t branches);

}  // namespace quarlo::fuzz
