// Output properties shared by the fuzz targets.
#include "fuzz/checks.h"

#include <string_view>

#include "fuzz/expand.h"
#include "host/lexical.h"
#include "tests/lexer/lexer.h"

namespace quarlo::fuzz {
namespace {

using host::Delimiter;
using host::Spacing;
using host::TokenKind;
using host::TokenStream;
using host::TokenTree;

// Judges and compares token streams for the fuzz targets by walking them recursively, group by
// group. Broken output is reported in two ways: check_well_formed and compile_errors stop the
// process through FUZZ_CHECK, while the comparisons return a bool and leave the verdict to the
// caller. A LeafSet has to be filled from the input streams before check_well_formed uses it,
// since it decides which odd leaves are excused. The flattened form exists for comparing streams
// that may differ in their none-delimited groups.
bool relexes_as_itself(const TokenTree& leaf) {
  auto lexed = host::lex(leaf.text());
  if (!lexed) return false;
  const TokenStream& tokens = lexed.value();
  // The size test comes first because it guards tokens[0]; a leaf with the text `1 2` lexes into
  // two tokens and fails here.
  return tokens.size() == 1 && tokens[0].kind() == leaf.kind() && tokens[0].text() == leaf.text();
}

void print_into(const TokenStream& stream, std::string& out) {
  // Both tables are indexed by the numeric value of the delimiter, so their order must follow the
  // enum, and a value above 3 would read past the end.
  static const char* OPEN[] = {"( ", "{ ", "[ ", "\xC2\xAB "};
  static const char* CLOSE[] = {")", "}", "]", "\xC2\xBB"};
  for (const TokenTree& tree : stream) {
    if (tree.is_group()) {
      auto d = static_cast<size_t>(tree.delimiter());
      out += OPEN[d];
      print_into(tree.stream(), out);
      out += CLOSE[d];
      out += ' ';
      continue;
    }
    out += tree.text();
    // A joint `:` followed by an alone `:` therefore prints as `::` and then a blank.
    if (!(tree.is_punct() && tree.spacing() == Spacing::Joint)) out += ' ';
  }
}

bool is_rendered_error_at(const TokenStream& s, size_t i) {
  // Adding to i, instead of subtracting from the size, keeps a stream shorter than eight tokens
  // from wrapping below zero. Past this test s[i + 7] is in range.
  if (i + COMPILE_ERROR_TOKENS > s.size()) return false;
  auto joint = [&](size_t k) { return s[k].is_punct(':') && s[k].spacing() == Spacing::Joint; };
  auto alone = [&](size_t k) { return s[k].is_punct(':') && s[k].spacing() == Spacing::Alone; };
  return joint(i) && alone(i + 1) && s[i + 2].is_ident("core") && joint(i + 3) && alone(i + 4) &&
         s[i + 5].is_ident("compile_error") && s[i + 6].is_punct('!') &&
         s[i + 7].is_group(Delimiter::Brace);
}

void flatten_into(const TokenStream& stream, std::vector<FlatToken>& out) {
  for (const TokenTree& tree : stream) {
    if (!tree.is_group()) {
      // The list points at trees of the input stream, so that stream must outlive it.
      out.push_back({FlatToken::Leaf, &tree});
    } else if (tree.delimiter() == Delimiter::None) {
      // The children join the enclosing level, so an empty none-delimited group vanishes along
      // with its span.
      flatten_into(tree.stream(), out);
    } else {
      out.push_back({FlatToken::Open, &tree});
      flatten_into(tree.stream(), out);
      out.push_back({FlatToken::Close, &tree});
    }
  }
}

}  // namespace

void LeafSet::add(const TokenStream& stream) {
  for (const TokenTree& tree : stream) {
    if (tree.is_group()) {
      add(tree.stream());
    } else if (!tree.is_punct()) {
      // The text is copied, so the set doesn't depend on the stream's lifetime. Punctuation is
      // left out because check_well_formed judges it by its character alone.
      leaves_.insert({tree.kind(), std::string(tree.text())});
    }
  }
}

bool LeafSet::has(const TokenTree& leaf) const {
  return leaves_.count({leaf.kind(), std::string(leaf.text())}) > 0;
}

void check_well_formed(const TokenStream& stream, const LeafSet& came_in) {
  for (const TokenTree& tree : stream) {
    switch (tree.kind()) {
      case TokenKind::Group:
        FUZZ_CHECK(static_cast<size_t>(tree.delimiter()) <= 3, "bad delimiter");
        check_well_formed(tree.stream(), came_in);
        break;
      case TokenKind::Punct:
        FUZZ_CHECK(tree.text().size() == 1 &&
                       host::is_punct_char(static_cast<unsigned char>(tree.text()[0])),
                   "bad punctuation `" + std::string(tree.text()) + "`");
        break;
      default:
        // Membership is asked first, so a malformed literal that was already in the input passes
        // although the lexer would reject it.
        FUZZ_CHECK(came_in.has(tree) || relexes_as_itself(tree),
                   std::string("made-up ") + (tree.is_ident() ? "identifier" : "literal") + " `" +
                       std::string(tree.text()) + "` does not lex back as itself");
    }
  }
}

std::vector<size_t> compile_errors(const TokenStream& stream) {
  std::vector<size_t> found;
  for (size_t i = 0; i < stream.size(); ++i) {
    // Matches can't overlap: the second `::` of a rendered error is followed by `compile_error`,
    // not `core`, so scanning on from i + 1 finds nothing inside it.
    if (!is_rendered_error_at(stream, i)) continue;
    const TokenStream& inner = stream[i + 7].stream();
    // The first character must be a quote, which turns away raw, byte and C string literals.
    FUZZ_CHECK(inner.size() == 1 && inner[0].is_literal() && !inner[0].text().empty() &&
                   inner[0].text()[0] == '"',
               "a compile_error! without its one string literal: " + print(stream));
    found.push_back(i);
  }
  return found;
}

std::string print(const TokenStream& stream) {
  std::string out;
  print_into(stream, out);
  return out;
}

bool same_tokens(const TokenStream& a, const TokenStream& b, bool spans) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const TokenTree& x = a[i];
    const TokenTree& y = b[i];
    // Equal kinds are settled first, so that below, x being a group means y is one too.
    if (x.kind() != y.kind() || (spans && x.span() != y.span())) return false;
    if (x.is_group()) {
      if (x.delimiter() != y.delimiter() || !same_tokens(x.stream(), y.stream(), spans))
        return false;
    } else if (x.text() != y.text() || (x.is_punct() && x.spacing() != y.spacing())) {
      return false;
    }
  }
  return true;
}

std::vector<FlatToken> flatten_without_none_groups(const TokenStream& stream) {
  std::vector<FlatToken> out;
  flatten_into(stream, out);
  return out;
}

bool same_flat_token(const FlatToken& a, const FlatToken& b) {
  if (a.kind != b.kind || a.tree->span() != b.tree->span()) return false;
  // An opening or closing step compares no contents; those are compared through the steps in
  // between.
  if (a.kind != FlatToken::Leaf) return a.tree->delimiter() == b.tree->delimiter();
  return a.tree->kind() == b.tree->kind() && a.tree->text() == b.tree->text() &&
         (!a.tree->is_punct() || a.tree->spacing() == b.tree->spacing());
}

bool has_binding_modifier(const TokenStream& stream) {
  for (const TokenTree& tree : stream) {
    if (tree.is_ident("ref") || tree.is_ident("mut")) return true;
    if (tree.is_group() && has_binding_modifier(tree.stream())) return true;
  }
  return false;
}

// For two branches this gives `pub(super) enum Out<_0, _1> { _0(_0), _1(_1), Disabled, }
// pub(super) type Mask = u8;`.
TokenStream expected_output_enum(size_t branches) {
  TokenStream out;
  auto word = [](TokenStream& s, std::string text) { s.push(TokenTree::ident(std::move(text))); };
  auto punct = [](TokenStream& s, char ch) { s.push(TokenTree::punct(ch)); };
  auto pub_super = [&](TokenStream& s) {
    word(s, "pub");
    TokenStream inner;
    word(inner, "super");
    s.push(TokenTree::group(Delimiter::Parenthesis, std::move(inner)));
  };
  pub_super(out);
  word(out, "enum");
  word(out, "Out");
  punct(out, '<');
  TokenStream body;
  for (size_t i = 0; i < branches; ++i) {
    std::string name = "_" + std::to_string(i);
    // Parameters get a comma between them, whereas the variants in the body each get one after
    // them.
    if (i > 0) punct(out, ',');
    word(out, name);
    word(body, name);
    TokenStream payload;
    word(payload, name);
    body.push(TokenTree::group(Delimiter::Parenthesis, std::move(payload)));
    punct(body, ',');
  }
  punct(out, '>');
  word(body, "Disabled");
  punct(body, ',');
  out.push(TokenTree::group(Delimiter::Brace, std::move(body)));
  pub_super(out);
  word(out, "type");
  word(out, "Mask");
  punct(out, '=');
  // The bounds are inclusive: 8 branches still give `u8`, 9 give `u16` and 33 give `u64`.
  word(out, branches <= 8 ? "u8" : branches <= 16 ? "u16" : branches <= 32 ? "u32" : "u64");
  punct(out, ';');
  return out;
}

}  // namespace quarlo::fuzz
