// The function item model: what the parse keeps, how the body is cut into
// statements, and how the function prints back around new code.
#include <string>
#include <vector>

#include "src/entry/drivers.h"
#include "src/entry/item_fn.h"
#include "tests/cpp/support.h"

namespace quarlo::entry {
namespace {

std::vector<std::string> statement_texts(const ItemFn& fn) {
  std::vector<std::string> out;
  for (const TokenStream& s : fn.statements()) out.push_back(test::to_string(s));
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
  const host::List<TokenStream> statements = fn->statements();
  ASSERT_EQ(statements.size(), 3u);
  const TokenStream& first = statements[0];
  EXPECT_EQ(first[0].span(), src.span_of("a"));
  // Each `;` is a fresh token, alone, with the span of the one read; in
  // `;b` the lexer sees no joint spacing anyway, so check the span.
  EXPECT_EQ(first[1].span(), src.span_of(";", 0));
  EXPECT_EQ(first[1].spacing(), host::Spacing::Alone);
  EXPECT_EQ(statements[1][1].span(), src.span_of(";", 1));
  EXPECT_EQ(statements[2][0].span(), src.span_of("c"));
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
  host::List<TokenStream> cut = cut_statements(syntax::Cursor(body));
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0][1].spacing(), host::Spacing::Alone);
  EXPECT_EQ(cut[0][1].span(), Span{77});
  EXPECT_TRUE(test::same_tokens(cut[1], "="));
}

// Serves one group, as the compiler bridge serves the groups it handed over.
class OneGroupHost final : public host::Host {
 public:
  static constexpr host::GroupHandle HANDLE = 7;
  explicit OneGroupHost(TokenStream contents) : contents_(std::move(contents)) {}
  TokenStream open_group(host::GroupHandle handle) override {
    EXPECT_EQ(handle, HANDLE);
    return contents_;
  }

 private:
  TokenStream contents_;
};

// A body that printing would not change goes back as the very group
// received, still naming the host's group; one with inner attributes or a
// `;` to write back alone is rebuilt. Either way the tokens are the
// statements', with their spans.
TEST(EntryItemFn, UnchangedBodyGoesBackAsTheGroupReceived) {
  struct Case {
    const char* body;
    bool as_received;
    const char* printed;
  };
  const Case cases[] = {
      {"{ let x = 1; x }", true, "{ let x = 1 ; x }"},
      {"{}", true, "{ }"},
      {"{ a ; b ( c ;= d ) ; }", true, "{ a ; b ( c ;= d ) ; }"},
      {"{ #![allow(unused)] let x = 1; }", false, "{ let x = 1 ; }"},
      {"{ a ;= b }", false, "{ a ; = b }"},
  };
  for (const Case& c : cases) {
    test::Source src(std::string("async fn f() ") + c.body);
    TokenStream item = src.tokens();
    const TokenTree received = item.back();
    item.mutable_trees().back() =
        TokenTree::host_group(received.delimiter(), OneGroupHost::HANDLE, received.span());
    OneGroupHost host(received.stream());
    host::HostScope scope(&host);

    Result<ItemFn> fn = ItemFn::parse(item);
    ASSERT_TRUE(fn) << c.body;
    TokenStream printed;
    fn->body().to_tokens(printed);
    ASSERT_EQ(printed.size(), 1u) << c.body;
    EXPECT_EQ(printed[0].unchanged_handle(), c.as_received ? OneGroupHost::HANDLE : 0) << c.body;
    EXPECT_EQ(printed[0].span(), received.span()) << c.body;
    EXPECT_TRUE(test::same_tokens(printed, c.printed)) << c.body;
    // Each statement's first tree is the one received.
    const host::List<TokenStream> statements = fn->statements();
    if (!statements.empty()) {
      EXPECT_EQ(fn->last_statement().front().span(), statements.back().front().span()) << c.body;
      EXPECT_EQ(fn->last_statement().back().span(), statements.back().back().span()) << c.body;
    }

    // The same through the macro: the body inside `async` is that group.
    TokenStream out = entry::main(TokenStream(), item, true);
    const TokenStream& generated = out.back().stream();
    ASSERT_GT(generated.size(), 4u) << c.body;
    EXPECT_TRUE(generated[3].is_ident("async")) << c.body;
    EXPECT_EQ(generated[4].unchanged_handle(), c.as_received ? OneGroupHost::HANDLE : 0) << c.body;
    TokenStream body;
    body.push(generated[4]);
    EXPECT_TRUE(test::same_tokens(body, c.printed)) << c.body;
  }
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
  TokenStream out = fn.value().into_tokens(test::lex("#[h]"), test::lex("x"), test::lex("y"));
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
  TokenStream out = fn.value().into_tokens({}, {}, {});
  EXPECT_TRUE(test::same_tokens(out, "fn f ( ) { }"));
}

TEST(EntryItemFn, BodyFromAMacroFragment) {
  // `$body:block` reaches the macro as a none-delimited group, inside others
  // once per macro that passed it on; it ends a where clause as braces do.
  for (const char* item : {
           "async fn f() -> «u8» «{ let x = 1; x }»",
           "async fn f() ««{ let x = 1; x }»»",
           "async fn f() where u8: Copy «{ let x = 1; x }»",
           "async fn f() where u8: Copy, ««{ let x = 1; x }»»",
           "async fn f<'a, T>() -> T where 'a: 'a, for<'b> &'b T: Copy «{ let x = 1; x }»",
       }) {
    test::Source src(item);
    Result<ItemFn> fn = ItemFn::parse(src.tokens());
    ASSERT_TRUE(fn) << item << ": " << fn.error().message();
    EXPECT_EQ(statement_texts(*fn), (std::vector<std::string>{"let x = 1 ;", "x"})) << item;
    EXPECT_EQ(fn->brace, src.span_of("{ let x = 1; x }")) << item;
  }
  for (const char* item : {"fn f() «{ } x»", "fn f() «»", "fn f() «( )»", "fn f() «{ }» x",
                           "fn f() where u8: Copy «{ } x»", "fn f() where u8: Copy «( )»"}) {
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
