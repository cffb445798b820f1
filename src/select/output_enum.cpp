// Declares the output enumeration and the mask type of one `select!`: read the
// branch count from the input, check it, then generate the two items.
#include "src/select/output_enum.h"

#include "host/text.h"
#include "host/text_builder.h"

namespace quarlo::select {
namespace {

using host::Delimiter;
using host::Span;
using host::Text;
using host::TextBuilder;
using host::TokenStream;
using host::TokenTree;

// The narrowest unsigned integer type with at least one bit per branch.
struct MaskWidth {
  size_t max_branches;
  const char* type;
};

constexpr MaskWidth MASK_WIDTHS[] = {{8, "u8"}, {16, "u16"}, {32, "u32"}, {MAX_BRANCHES, "u64"}};

const char* mask_type(size_t branches) {
  for (const MaskWidth& width : MASK_WIDTHS) {
    if (branches <= width.max_branches) return width.type;
  }
  return nullptr;
}

// Number of token trees directly inside the first tree of `input`, which
// must be a group; aborts otherwise.
size_t branch_count(const TokenStream& input) {
  if (input.is_empty() || !input.front().is_group()) host::abort_macro("unexpected macro input");
  return input.front().stream().size();
}

// Words of the output: program text, kept by the trees instead of copied.
void push_word(TokenStream& out, Text word) {
  out.push(TokenTree::fixed(host::TokenKind::Ident, word, Span::call_site()));
}

void push_punct(TokenStream& out, char ch) {
  out.push(TokenTree::punct(ch, host::Spacing::Alone, Span::call_site()));
}

void push_group(TokenStream& out, Delimiter delim, TokenStream inner) {
  out.push(TokenTree::group(delim, inner, Span::call_site()));
}

// `_i`: an underscore and the index in decimal.
TokenTree variant(size_t index) {
  return TokenTree::fixed(host::TokenKind::Ident, TextBuilder("_").add_number(index).view(),
                          Span::call_site());
}

// `pub ( super )`
void push_parent_visibility(TokenStream& out) {
  push_word(out, "pub");
  TokenStream super_path;
  push_word(super_path, "super");
  push_group(out, Delimiter::Parenthesis, super_path);
}

// `pub ( super ) enum Out < _0 , … > { _0 ( _0 ) , … Disabled , }`
void push_enum(TokenStream& out, const host::List<TokenTree>& variants) {
  push_parent_visibility(out);
  push_word(out, "enum");
  push_word(out, "Out");
  push_punct(out, '<');
  for (size_t i = 0; i < variants.size(); ++i) {
    if (i > 0) push_punct(out, ',');
    out.push(variants[i]);
  }
  push_punct(out, '>');

  TokenStream body;
  body.reserve(3 * variants.size() + 2);
  for (const TokenTree& name : variants) {
    body.push(name);
    TokenStream payload;
    payload.reserve(1);
    payload.push(name);
    push_group(body, Delimiter::Parenthesis, payload);
    push_punct(body, ',');
  }
  push_word(body, "Disabled");
  push_punct(body, ',');
  push_group(out, Delimiter::Brace, body);
}

// `pub ( super ) type Mask = uN ;`
void push_mask(TokenStream& out, const char* type) {
  push_parent_visibility(out);
  push_word(out, "type");
  push_word(out, "Mask");
  push_punct(out, '=');
  push_word(out, type);
  push_punct(out, ';');
}

}  // namespace

TokenStream declare_output_enum(TokenStream input) {
  const size_t branches = branch_count(input);
  const char* mask = mask_type(branches);
  if (mask == nullptr) host::abort_macro("up to 64 branches supported");

  host::List<TokenTree> variants;
  variants.reserve(branches);
  for (size_t i = 0; i < branches; ++i) variants.push_back(variant(i));

  TokenStream out;
  // `pub ( super ) enum Out <`, the names and commas, `> { … }`, then the
  // six trees of the mask.
  out.reserve(6 + (branches == 0 ? 0 : 2 * branches - 1) + 2 + 6);
  push_enum(out, variants);
  push_mask(out, mask);
  return out;
}

}  // namespace quarlo::select
