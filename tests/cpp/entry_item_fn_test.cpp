// The function item model: what the parse keeps, how the body is cut into
// statements, and how the function prints back around new code.
#include <string>
#include <vector>

#include "src/entry/item_fn.h"
#include "tests/cpp/support.h"

namespace quarlo::entry {
namespace {

std::vector<std::string> statement_texts(const ItemFn& fn) {
  std::vector<std::string> out;
  for (const TokenStream& s : fn.statements) out.push_back(test::to_string(s));
  return out;
}

TEST(EntryItemFn, CutsTheBodyAtTopLevelSemicolons) {
  struct Case {
    const char* body;
    std::vector<std::string> statements;
  };
  const Case cases[] = {
      {"{}", {}},
      {"{ #![allow(unused)] }", {}},
      {"{ 42 }", {"42"}},
      {"{ let x = 1; x }", {"let x = 1 ;", "x"}},
      {"{ ;; }", {";", ";"}},
      {"{ if a { b(); } else { c(); } d(); }", {"if a { b ( ) ; } else { c ( ) ; } d ( ) ;"}},
      {"{ #![allow(unused)] let x = [1; 2]; f(a; b) }", {"let x = [ 1 ; 2 ] ;", "f ( a ; b )"}},
      {"{ not valid rust ;= at all }", {"not valid rust ;", "= at all"}},
  };
  for (const Case& c : cases) {
    test::Source src(std::string("async fn f() ") + c.body);
    Result<ItemFn> fn = ItemFn::parse(src.tokens());
    ASSERT_TRUE(fn) << c.body << ": " << fn.error().message();
    EXPECT_EQ(statement_texts(*fn), c.statements) << c.body;
  }
}

TEST(EntryItemFn, StatementsKeepTheirTokensAndSpans) {
  test::Source src("fn f() { a ;b; c }");
  Result<ItemFn> fn = ItemFn::parse(src.tokens());
  ASSERT_TRUE(fn);
  ASSERT_EQ(fn->statements.size(), 3u);
  const TokenStream& first = fn->statements[0];
  EXPECT_EQ(first[0].span(), src.span_of("a"));
  // Each `;` is a fresh token, alone, with the span of the one read; in
  // `;b` the lexer sees no joint spacing anyway, so check the span.
  EXPECT_EQ(first[1].span(), src.span_of(";", 0));
  EXPECT_EQ(first[1].spacing(), host::Spacing::Alone);
  EXPECT_EQ(fn->statements[1][1].span(), src.span_of(";", 1));
  EXPECT_EQ(fn->statements[2][0].span(), src.span_of("c"));
  EXPECT_EQ(fn->brace, src.span_of("{ a ;b; c }"));

  // The body prints as one group with the braces' span, statements spliced.
  TokenStream printed;
  fn->body().to_tokens(printed);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].span(), src.span_of("{ a ;b; c }"));
  EXPECT_TRUE(test::same_tokens(printed, "{ a ; b ; c }"));
}

TEST(EntryItemFn, JointSemicolonIsWrittenBackAlone) {
  // A `;` glued to following punctuation arrives joint; the statement ends
  // with a `;` marked alone.
  TokenStream body;
  body.push(TokenTree::ident("a"));
  body.push(TokenTree::punct(';', host::Spacing::Joint, Span{77}));
  body.push(TokenTree::punct('=', host::Spacing::Alone));
  std::vector<TokenStream> cut = cut_statements(syntax::Cursor(body));
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0][1].spacing(), host::Spacing::Alone);
  EXPECT_EQ(cut[0][1].span(), Span{77});
  EXPECT_TRUE(test::same_tokens(cut[1], "="));
}

TEST(EntryItemFn, KeepsAttributesVisibilityAndSignature) {
  test::Source src(
      "/// Doc.\n#[a] pub(crate) async unsafe fn f<T>(x: T) -> u8 where T: Copy {\n"
      "//! Inner doc.\n#![b] 1 }");
  Result<ItemFn> fn = ItemFn::parse(src.tokens());
  ASSERT_TRUE(fn) << fn.error().message();
  std::vector<std::string> attrs;
  for (const syntax::Attribute* a : fn->attrs()) attrs.push_back(test::to_string(a->tokens()));
  EXPECT_EQ(attrs, (std::vector<std::string>{"# [ doc = \" Doc.\" ]", "# [ a ]",
                                             "# ! [ doc = \" Inner doc.\" ]", "#! [ b ]"}));
  EXPECT_EQ(fn->visibility.kind, syntax::VisibilityKind::Restricted);
  EXPECT_TRUE(fn->signature.is_async());
  EXPECT_EQ(fn->signature.ident.text(), "f");
  EXPECT_FALSE(fn->signature.params_empty());
  EXPECT_EQ(statement_texts(*fn), std::vector<std::string>{"1"});

  // Inner attributes print as outer ones, after the outer ones and before
  // the header; the old statements are gone. (The `#` of `#![b]` keeps the
  // joint spacing it had before the `!`, which means nothing before a group.)
  TokenStream out =
      std::move(fn).value().into_tokens(test::lex("#[h]"), test::lex("x"), test::lex("y"));
  EXPECT_TRUE(test::same_tokens(
      out,
      "# [ doc = \" Doc.\" ] # [ a ] # [ doc = \" Inner doc.\" ] # [ b ] # [ h ] pub ( crate ) "
      "async unsafe fn f < T > ( x : T ) -> u8 where T : Copy { x y }",
      {.spacing = false}));
  EXPECT_EQ(out.back().span(), src.span_of("{\n//! Inner doc.\n#![b] 1 }"));
  EXPECT_EQ(out[0].span(), src.span_of("/// Doc."));
}

TEST(EntryItemFn, EmptyPartsPrintNothing) {
  test::Source src("fn f() { let x = 1; }");
  Result<ItemFn> fn = ItemFn::parse(src.tokens());
  ASSERT_TRUE(fn);
  TokenStream out = std::move(fn).value().into_tokens({}, {}, {});
  EXPECT_TRUE(test::same_tokens(out, "fn f ( ) { }"));
}

TEST(EntryItemFn, BodyFromAMacroFragment) {
  // `$body:block` reaches the macro as a none-delimited group.
  test::Source src("async fn f() -> «u8» «{ let x = 1; x }»");
  Result<ItemFn> fn = ItemFn::parse(src.tokens());
  ASSERT_TRUE(fn) << fn.error().message();
  EXPECT_EQ(statement_texts(*fn), (std::vector<std::string>{"let x = 1 ;", "x"}));
  EXPECT_EQ(fn->brace, src.span_of("{ let x = 1; x }"));
  for (const char* item : {"fn f() «{ } x»", "fn f() «»", "fn f() «( )»", "fn f() «{ }» x"}) {
    test::Source bad(item);
    EXPECT_FALSE(ItemFn::parse(bad.tokens())) << item;
  }
}

TEST(EntryItemFn, RejectsWhatIsNotOneFunctionWithABody) {
  for (const char* item : {"struct S;", "fn f();", "fn f() {} x", "fn f() {} {}", "#[a] pub",
                           "#![inner] fn f() {}", "", "fn f() ( )"}) {
    test::Source src(item);
    EXPECT_FALSE(ItemFn::parse(src.tokens())) << item;
  }
}

}  // namespace
}  // namespace quarlo::entry
