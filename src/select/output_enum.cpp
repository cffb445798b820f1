// Declares the output enumeration and the mask type of one `select!`: read the
// branch count from the input, check it, then generate the two items.
#include "src/select/output_enum.h"

#include <string>
#include <utility>
#include <vector>

namespace quarlo::select {
namespace {

using host::Delimiter;
using host::Span;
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

void push_ident(TokenStream& out, std::string text) {
  out.push(TokenTree::ident(std::move(text), Span::call_site()));
}

void push_punct(TokenStream& out, char ch) {
  out.push(TokenTree::punct(ch, host::Spacing::Alone, Span::call_site()));
}

void push_group(TokenStream& out, Delimiter delim, TokenStream inner) {
  out.push(TokenTree::group(delim, std::move(inner), Span::call_site()));
}

// `pub ( super )`
void push_parent_visibility(TokenStream& out) {
  push_ident(out, "pub");
  TokenStream super_path;
  push_ident(super_path, "super");
  push_group(out, Delimiter::Parenthesis, std::move(super_path));
}

// `pub ( super ) enum Out < _0 , … > { _0 ( _0 ) , … Disabled , }`
void push_enum(TokenStream& out, const std::vector<std::string>& variants) {
  push_parent_visibility(out);
  push_ident(out, "enum");
  push_ident(out, "Out");
  push_punct(out, '<');
  for (size_t i = 0; i < variants.size(); ++i) {
    if (i > 0) push_punct(out, ',');
    push_ident(out, variants[i]);
  }
  push_punct(out, '>');

  TokenStream body;
  for (const std::string& variant : variants) {
    push_ident(body, variant);
    TokenStream payload;
    push_ident(payload, variant);
    push_group(body, Delimiter::Parenthesis, std::move(payload));
    push_punct(body, ',');
  }
  push_ident(body, "Disabled");
  push_punct(body, ',');
  push_group(out, Delimiter::Brace, std::move(body));
}

// `pub ( super ) type Mask = uN ;`
void push_mask(TokenStream& out, const char* type) {
  push_parent_visibility(out);
  push_ident(out, "type");
  push_ident(out, "Mask");
  push_punct(out, '=');
  push_ident(out, type);
  push_punct(out, ';');
}

}  // namespace

TokenStream declare_output_enum(TokenStream input) {
  const size_t branches = branch_count(input);
  const char* mask = mask_type(branches);
  if (mask == nullptr) host::abort_macro("up to 64 branches supported");

  std::vector<std::string> variants;
  variants.reserve(branches);
  for (size_t i = 0; i < branches; ++i) variants.push_back("_" + std::to_string(i));

  TokenStream out;
  push_enum(out, variants);
  push_mask(out, mask);
  return out;
}

}  // namespace quarlo::select
