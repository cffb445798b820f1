// Tests of function signatures and what they are made of: qualifiers,
// receivers and parameters, generics and where clauses, every type form,
// visibility, printing back with spans, errors and the nesting limit.
#include "syntax/signature.h"

#include <gtest/gtest.h>

#include <string>

#include "syntax/visibility.h"
#include "tests/cpp/support.h"

namespace quarlo::syntax {
namespace {

using test::Source;

// Lexes short pieces of source text, runs the signature or visibility parser over the resulting
// trees and judges what comes back. Accepted input is mostly judged by printing the parsed value
// and comparing it with the trees it came from; under these options spacing and span ids must
// match as well as text, so a token rebuilt with another span fails. Rejected input is judged by
// its message and by the source text under the error's start, which takes the Source that handed
// out the spans. Each result is asserted before its value or error is read, because a failed
// ASSERT leaves the test function.
constexpr test::CompareOptions EXACT{.spacing = true, .spans = true};

// The trees of `tokens` without the last `n`.
TokenStream without_last(const TokenStream& tokens, size_t n) {
  // The copy is what gets shortened, so the caller's stream stays whole for later checks. `n` must
  // not exceed the number of top-level trees, or the unsigned subtraction wraps round.
  TokenStream out(tokens);
  out.truncate(tokens.size() - n);
  return out;
}

// Goes through `to_tokens`, so what is compared is what a caller would emit for the signature.
TokenStream printed(const Signature& sig) {
  TokenStream out;
  sig.to_tokens(out);
  return out;
}

// Every signature is followed by a body `{ }`, which the parse leaves.
TEST(Signature, PrintsBackExactlyWithSpans) {
  // Each row must end in exactly one brace group, because the loop expects one tree to be left
  // over. Braces elsewhere are part of the signature: in `const N: usize = { 2 + 2 }` the default
  // has to be taken by the generics and not mistaken for the body.
  const char* cases[] = {
      // Qualifiers, in the language's order.
      "fn f() {}",
      "const fn f() {}",
      "async fn f() {}",
      "unsafe fn f() {}",
      "extern fn f() {}",
      R"(extern "C" fn f() {})",
      R"(const async unsafe extern "C" fn f() {})",
      "async unsafe fn f() {}",
      "const unsafe fn r#type() {}",
      // Receivers and parameters.
      "fn f(self) {}",
      "fn f(mut self) {}",
      "fn f(&self) {}",
      "fn f(&mut self, x: u8) {}",
      "fn f(&'a mut self) {}",
      "fn f(self: Box<Self>) {}",
      "fn f(mut self: Pin<&mut Self>,) {}",
      "fn f(x: u8, (a, b): (u8, u8), Foo { x, .. }: Foo, _: u8, mut y: &str) {}",
      "fn f(ref z: a::B, Some::Path(x): T, [a, b]: [u8; 2], &c: &u8) {}",
      "fn f(#[cfg(x)] a: u8, #[a] #[b] self) {}",
      "fn f(cb: impl Fn(u8) -> u8 + Send, d: &dyn Fn(&str)) {}",
      // Variadics.
      R"(unsafe extern "C" fn f(x: i32, ...) {})",
      R"(unsafe extern "C" fn f(x: i32, args: ...) {})",
      R"(unsafe extern "C" fn f(x: i32, #[a] ..., ) {})",
      // Generics and where clauses.
      "fn f<'a, 'b: 'a + 'static, T: Clone + 'a = u8, const N: usize = 3, #[a] U>() {}",
      "fn f<T: ?Sized + Iterator<Item = u8>, const M: bool = true, const K: i8 = -1>() {}",
      "fn f<T, const N: usize = { 2 + 2 }>() where T: Clone, 'a: 'b, {}",
      "fn f<F>() where for<'a> F: Fn(&'a T) -> u8, {}",
      "fn f<T>() -> T where T: Default + Into<Vec<u8>> {}",
      "fn f<T: Into<Vec<Vec<u8>>>>() {}",
      "fn f() where {}",
      // Return types of every form.
      "fn f() -> Vec<Vec<u8>> {}",
      "fn f() -> Result<(), Box<dyn std::error::Error + Send + Sync>> {}",
      "fn f() -> impl Future<Output = ()> + Send + 'static {}",
      "fn f() -> impl for<'a> Fn(&'a u8) -> u8 {}",
      "fn f() -> impl Trait + use<'a, T> {}",
      "fn f() -> impl ?Sized + async Fn() {}",
      R"(fn f() -> unsafe extern "C" fn(i32, ...) -> i32 {})",
      "fn f() -> for<'a> fn(&'a u8) -> &'a u8 {}",
      "fn f() -> fn(#[a] x: u8, _: u8) {}",
      "fn f() -> <T as Trait>::Output {}",
      "fn f() -> m!(anything here) {}",
      "fn f() -> ! {}",
      "fn f() -> _ {}",
      "fn f() -> (dyn Fn() + Send) {}",
      "fn f() -> [u8; N * 2] {}",
      "fn f() -> &'static [&'a mut *const u8] {}",
      "fn f() -> (u8,) {}",
      "fn f() -> Box<Trait + Send> {}",
  };
  for (const char* text : cases) {
    Source src(text);
    TokenStream tokens = src.tokens();
    // `fn f() {}` lexes to four trees: `fn`, `f`, `()` and `{}`. The parse must take the first
    // three and leave a cursor at the fourth.
    auto parsed = parse_signature(Cursor(tokens));
    ASSERT_TRUE(parsed) << text << ": " << parsed.error().message() << " at "
                        << src.text_of(parsed.error().start());
    // Checks that the parse stopped in the right place, which printing alone would show less
    // directly: a return type that ended early would leave more than one tree here, and one that
    // swallowed the body would leave none.
    ASSERT_EQ(parsed->rest.remaining(), 1u) << text;
    EXPECT_TRUE(parsed->rest.group(Delimiter::Brace)) << text;
    EXPECT_TRUE(test::same_tokens(printed(parsed->value), without_last(tokens, 1), EXACT)) << text;
  }
}

// The kind is decided by the whole type, not by its first token: `(u8)` is Paren but `(u8,)` is
// Tuple, `[u8]` is Slice but `[u8; 4]` is Array, and `a::m![x]` starts like a path yet is Macro.
TEST(Signature, ReadsTheReturnTypeForm) {
  struct Case {
    const char* type;
    TypeKind kind;
  };
  // `Trait + Send` and `(dyn Trait) + Send` have no leading `dyn` but count as trait objects
  // because of the `+`. A leading `for<'a>` settles nothing by itself: it gives BareFn before
  // `unsafe fn` and TraitObject before `Fn(...)`.
  const Case cases[] = {
      {"Vec<u8>", TypeKind::Path},
      {"<T as Trait>::X", TypeKind::Path},
      {"&'a mut T", TypeKind::Reference},
      {"&&T", TypeKind::Reference},
      {"*const u8", TypeKind::Pointer},
      {"*mut [u8]", TypeKind::Pointer},
      {"[u8]", TypeKind::Slice},
      {"[u8; 4]", TypeKind::Array},
      {"()", TypeKind::Tuple},
      {"(u8,)", TypeKind::Tuple},
      {"(u8, String)", TypeKind::Tuple},
      {"(u8)", TypeKind::Paren},
      {"impl Clone + Send", TypeKind::ImplTrait},
      {"dyn Fn() + 'a", TypeKind::TraitObject},
      {"Trait + Send", TypeKind::TraitObject},
      {"(dyn Trait) + Send", TypeKind::TraitObject},
      {"for<'a> Fn(&'a u8)", TypeKind::TraitObject},
      {"fn(u8) -> u8", TypeKind::BareFn},
      {"for<'a> unsafe fn(&'a u8)", TypeKind::BareFn},
      {"!", TypeKind::Never},
      {"_", TypeKind::Infer},
      {"m!()", TypeKind::Macro},
      {"a::m![x]", TypeKind::Macro},
      {"« Vec < u8 > »", TypeKind::Group},
  };
  for (const Case& c : cases) {
    // The prefix has a fixed number of trees, `fn`, `f`, `()`, `-` and `>`, so the type under test
    // starts at index 5 in every row. Changing the prefix means changing the two uses of 5 below.
    Source src(std::string("fn f() -> ") + c.type + " {}");
    TokenStream tokens = src.tokens();
    auto parsed = parse_signature(Cursor(tokens));
    ASSERT_TRUE(parsed) << c.type << ": " << parsed.error().message();
    // The pointer is null when a signature has no `->`, so it is asserted before the kind is read.
    const Type* type = parsed->value.return_type();
    ASSERT_NE(type, nullptr) << c.type;
    EXPECT_EQ(type->kind, c.kind) << c.type;
    // The type alone, without the `->`, with the user's spans.
    TokenStream expected;
    // Starts after the two punctuation trees of the arrow and stops before the last tree, the
    // body. For `Vec<u8>` this collects `Vec`, `<`, `u8` and `>`, indexes 5 to 8 of ten trees.
    for (size_t i = 5; i + 1 < tokens.size(); ++i) expected.push(tokens[i]);
    TokenStream out;
    type->to_tokens(out);
    EXPECT_TRUE(test::same_tokens(out, expected, EXACT)) << c.type;
    // A type's own span is that of its first tree. For `&'a mut T` that is the `&`, and for `(u8,
    // String)` it is the span of the whole parenthesis group.
    EXPECT_EQ(type->span(), tokens[5].span()) << c.type;
  }
}

TEST(Signature, GivesCallersTheirParts) {
  Source src("pub async fn serve<T>(x: T, y: u8) -> Result<(), E> where T: Send { body }");
  TokenStream tokens = src.tokens();
  // The visibility is read first and the signature goes on from the cursor it leaves. That is why
  // `pub` is absent from everything `sig` prints below.
  auto vis = parse_visibility(Cursor(tokens));
  ASSERT_TRUE(vis);
  auto parsed = parse_signature(vis->rest);
  ASSERT_TRUE(parsed) << parsed.error().message();
  // Moved into a local that can be changed, since `clear_async` edits the signature in place.
  // `parsed` is not used after this.
  Signature sig = std::move(parsed->value);
  EXPECT_EQ(sig.ident.text(), "serve");
  // Comparing span ids, not just text, proves that the name is the user's own token and that
  // messages about it will point into the source.
  EXPECT_EQ(sig.ident.span(), src.span_of("serve"));
  EXPECT_EQ(sig.fn_span(), src.span_of("fn"));
  EXPECT_TRUE(sig.is_async());
  EXPECT_FALSE(sig.params_empty());
  ASSERT_EQ(sig.inputs.size(), 2u);
  // A parameter's tokens run from its pattern to the end of its type; the comma that separates it
  // from its neighbour is not among them.
  EXPECT_TRUE(test::same_tokens(sig.inputs[1].tokens, "y : u8"));
  ASSERT_NE(sig.return_type(), nullptr);
  EXPECT_TRUE(test::same_tokens(sig.return_type()->tokens, "Result < ( ) , E >"));

  // Clearing `async` removes exactly that token from the printed signature.
  sig.clear_async();
  EXPECT_FALSE(sig.is_async());
  TokenStream expected;
  // The bound leaves out the last tree, the `{ body }` group that the parse did not take. The
  // remaining tokens are compared with their spans, so clearing the qualifier may not rebuild its
  // neighbours.
  for (size_t i = 0; i + 1 < tokens.size(); ++i)
    if (i != 1 && i != 0) expected.push(tokens[i]);  // minus `pub` and `async`
  EXPECT_TRUE(test::same_tokens(printed(sig), expected, EXACT));
}

// A variadic is counted apart from the inputs: `fn f(...)` has zero inputs, yet `params_empty` is
// false. A caller that wants to know whether the parentheses hold anything must therefore ask
// `params_empty` and not look at the size of `inputs`.
TEST(Signature, ParameterListsAndReceivers) {
  struct Case {
    const char* source;
    bool empty;
    size_t inputs;
    bool receiver;  // the first input is a receiver
    bool variadic;
  };
  // In `self::T(x): self::T` the parameter begins with `self` but goes on as a path, so it is an
  // ordinary pattern. A receiver test that looked at the first token alone would get this row
  // wrong.
  const Case cases[] = {
      {"fn main() {}", true, 0, false, false},
      {"fn f(x: i32) {}", false, 1, false, false},
      {"fn f(self) {}", false, 1, true, false},
      {"fn f(&'a mut self, x: u8) {}", false, 2, true, false},
      {"fn f(self: Box<Self>) {}", false, 1, true, false},
      {"fn f(self::T(x): self::T) {}", false, 1, false, false},
      {"fn f(...) {}", false, 0, false, true},
      {"fn f(x: u8, name: ...) {}", false, 1, false, true},
  };
  for (const Case& c : cases) {
    TokenStream tokens = test::lex(c.source);
    auto parsed = parse_signature(Cursor(tokens));
    ASSERT_TRUE(parsed) << c.source << ": " << parsed.error().message();
    const Signature& sig = parsed->value;
    EXPECT_EQ(sig.params_empty(), c.empty) << c.source;
    EXPECT_EQ(sig.inputs.size(), c.inputs) << c.source;
    // Rows without inputs have no first element to look at, including the row that holds just
    // `...`.
    if (c.inputs > 0) {
      EXPECT_EQ(sig.inputs[0].is_receiver, c.receiver) << c.source;
    }
    EXPECT_EQ(sig.variadic.has_value(), c.variadic) << c.source;
    EXPECT_EQ(sig.return_type(), nullptr) << c.source;
  }
}

// Where a token is in the way, the error sits on that token. Where the input ends inside a group
// there is no such token, so the error sits on the group: `fn f(x) {}` ends after `x` and reports
// `(x)`. Where it ends at the top level no group is left either, and the error falls back to the
// call site.
TEST(Signature, ErrorsSitOnTheOffendingToken) {
  struct Case {
    const char* source;
    const char* message;
    const char* token;  // text of the token it sits on
  };
  // Qualifiers are accepted in one order, so in `async const fn` the parser has moved past `const`
  // by the time it has read `async`, and the next thing it can accept is `fn`.
  const Case cases[] = {
      {"struct S;", "expected `fn`", "struct"},
      {"async const fn f() {}", "expected `fn`", "const"},
      {"unsafe async fn f() {}", "expected `fn`", "async"},
      {"fn 1() {}", "expected an identifier", "1"},
      {"fn match() {}", "expected an identifier", "match"},
      {"fn f", "unexpected end of input", "<call site>"},
      {"fn f {}", "expected `(`", "{}"},
      {"fn f<T() {}", "expected `,`", "()"},
      {"fn f<T: Clone = >() {}", "expected a type", ">"},
      {"fn f<const N>() {}", "expected `:`", ">"},
      {"fn f(x) {}", "unexpected end of input", "(x)"},
      {"fn f(x: ) {}", "unexpected end of input", "(x: )"},
      {"fn f(: u8) {}", "expected a pattern", ":"},
      {"fn f(x: u8 y: u8) {}", "expected `,`", "y"},
      {"fn f(..., x: u8) {}", "unexpected token", "x"},
      {"fn f() -> where {}", "expected a type", "where"},
      {"fn f() -> {}", "expected a type", "{}"},
      {"fn f() -> *u8 {}", "expected `const` or `mut`", "u8"},
      {"fn f() -> [u8;] {}", "unexpected end of input", "[u8;]"},
      {"fn f() -> [u8 4] {}", "expected `;`", "4"},
      {"fn f() -> impl {}", "expected a trait bound", "{}"},
      {"fn f() -> (u8 u8) {}", "expected `,`", "u8"},
      {"fn f() -> fn", "unexpected end of input", "<call site>"},
      {"fn f() where T Clone {}", "expected `:`", "Clone"},
      {"fn f() where T: Clone U: Copy {}", "expected `,`", "U"},
  };
  for (const Case& c : cases) {
    Source src(c.source);
    TokenStream tokens = src.tokens();
    auto parsed = parse_signature(Cursor(tokens));
    ASSERT_FALSE(parsed) << c.source;
    EXPECT_EQ(parsed.error().message(), c.message) << c.source;
    // Spans are compared by the text they cover, which lets the table spell out tokens. A group's
    // text includes both delimiters and everything between them, hence entries such as `[u8;]`.
    EXPECT_EQ(src.text_of(parsed.error().start()), c.token) << c.source;
  }
}

// Having no visibility is a successful result, Inherited, and not an error. The count of trees
// taken is checked separately because the kind does not reveal it: an empty none-delimited group
// is Inherited and still consumes one tree.
TEST(Visibility, ReadsEachForm) {
  struct Case {
    const char* source;
    VisibilityKind kind;
    size_t taken;  // trees the visibility covers
  };
  // Parentheses after `pub` belong to it only if their whole content is a restriction. In `pub
  // (crate::X, Y)` they are left for whatever follows, as a tuple type in a field would need, so
  // one tree is taken. A group is one tree whatever it holds, so `pub(in crate::a::b)` counts as
  // two.
  const Case cases[] = {
      {"fn f", VisibilityKind::Inherited, 0},
      {"pub fn f", VisibilityKind::Public, 1},
      {"pub(crate) fn f", VisibilityKind::Restricted, 2},
      {"pub(self) fn f", VisibilityKind::Restricted, 2},
      {"pub(super) fn f", VisibilityKind::Restricted, 2},
      {"pub(in crate::a::b) fn f", VisibilityKind::Restricted, 2},
      {"pub(in super) fn f", VisibilityKind::Restricted, 2},
      {"crate fn f", VisibilityKind::Inherited, 0},  // not a visibility any more
      {"pub (crate::X, Y)", VisibilityKind::Public, 1},
      {"pub(crate x) fn f", VisibilityKind::Public, 1},
      {"« pub ( crate ) » fn f", VisibilityKind::Restricted, 1},
      {"« » fn f", VisibilityKind::Inherited, 1},  // an empty `$vis`
      {"« u8 » fn f", VisibilityKind::Inherited, 0},
  };
  for (const Case& c : cases) {
    Source src(c.source);
    TokenStream tokens = src.tokens();
    auto parsed = parse_visibility(Cursor(tokens));
    ASSERT_TRUE(parsed) << c.source << ": " << parsed.error().message();
    EXPECT_EQ(parsed->value.kind, c.kind) << c.source;
    // What was taken is the difference between all trees and those left: `pub(crate) fn f` has
    // four trees, two remain, so two were taken.
    EXPECT_EQ(tokens.size() - parsed->rest.remaining(), c.taken) << c.source;
    TokenStream out;
    parsed->value.to_tokens(out);
    TokenStream expected(tokens);
    // The printed visibility must equal exactly the prefix that was consumed, including a
    // none-delimited group around it, and must be empty when nothing was taken.
    expected.truncate(c.taken);
    EXPECT_TRUE(test::same_tokens(out, expected, EXACT)) << c.source;
  }
  // Once `in` is read a path has to follow, so this is an error, unlike `pub(crate x)` above,
  // which falls back to plain `pub`.
  Source bad("pub(in) fn f");
  TokenStream bad_tokens = bad.tokens();
  auto parsed = parse_visibility(Cursor(bad_tokens));
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error().message(), "unexpected end of input");
  EXPECT_EQ(bad.text_of(parsed.error().start()), "(in)");
}

// `$t:ty` and `$p:pat` fragments arrive in none-delimited groups.
TEST(Signature, LooksThroughFragmentGroups) {
  // The pattern, both parameter types and the return type each arrive as a single group tree. The
  // printed result must still contain these groups, since it is compared with the trees as they
  // came in.
  Source src("fn f(« x » : « Vec < u8 > », y: « u8 ») -> « Result < (), E > » {}");
  TokenStream tokens = src.tokens();
  auto parsed = parse_signature(Cursor(tokens));
  ASSERT_TRUE(parsed) << parsed.error().message();
  EXPECT_EQ(parsed->value.inputs.size(), 2u);
  ASSERT_NE(parsed->value.return_type(), nullptr);
  EXPECT_EQ(parsed->value.return_type()->kind, TypeKind::Group);
  EXPECT_TRUE(test::same_tokens(printed(parsed->value), without_last(tokens, 1), EXACT));

  // A group that holds more than a type is not a type.
  Source bad("fn f() -> « u8 u8 » {}");
  TokenStream bad_tokens = bad.tokens();
  auto failed = parse_signature(Cursor(bad_tokens));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "unexpected token");
  // The error's text is `u8` and not `« u8 u8 »`, so it sits on a token within the group and not
  // on the group itself.
  EXPECT_EQ(bad.text_of(failed.error().start()), "u8");
}

// Nesting past the limit must come back as an ordinary error instead of exhausting the stack. The
// expectation follows `MAX_NESTING_DEPTH`, so a depth equal to the limit counts as too deep.
TEST(Signature, DeepNestingIsAnErrorValue) {
  const size_t depths[] = {100, 2000, 100000};
  for (size_t depth : depths) {
    TokenStream lexed = test::lex("fn f() -> {}");
    TokenStream tokens;
    for (size_t i = 0; i < lexed.size(); ++i) {
      // The trees of `fn f() -> {}` have the body at index 5, so pushing the nested type just
      // before it places it as the return type. The groups are built directly as trees and never
      // pass through the lexer, so only the parser's limit is tested.
      if (i == 5) tokens.push(test::nested_groups(depth, TokenTree::ident("u8")));
      tokens.push(lexed[i]);
    }
    auto parsed = parse_signature(Cursor(tokens));
    if (depth < syntax::MAX_NESTING_DEPTH) {
      EXPECT_TRUE(parsed) << depth;
    } else {
      ASSERT_FALSE(parsed) << depth;
      EXPECT_EQ(parsed.error().message(), "nesting too deep") << depth;
    }
  }
  // Nesting without groups: references and generic arguments, from text.
  const std::string deep[] = {
      "fn f() -> " + std::string(100000, '&') + "u8 {}",
      "fn f() -> " +
          [] {
            std::string t;
            // Angle brackets are punctuation, not groups, so this lexes to a flat stream and the
            // depth appears only when the parser descends into the arguments.
            for (int i = 0; i < 100000; ++i) t += "V<";
            return t + "u8" + std::string(100000, '>');
          }() +
          " {}",
  };
  for (const std::string& text : deep) {
    TokenStream tokens = test::lex(text);
    auto parsed = parse_signature(Cursor(tokens));
    // The message shows the first 20 characters, since the text itself is over 100,000 long. Ten
    // of them are `fn f() -> `, which leaves enough to tell the two rows apart.
    ASSERT_FALSE(parsed) << text.substr(0, 20);
    EXPECT_EQ(parsed.error().message(), "nesting too deep") << text.substr(0, 20);
  }
}

}  // namespace
}  // namespace quarlo::syntax
