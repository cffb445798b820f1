// Inputs that fuzzing and the hostile-input compiles found mishandled, kept
// as cases: every token the lexer makes lexes back as itself, and a nesting
// level of generic arguments costs one level of the nesting limit.
#include <string>

#include "host/dispatch.h"
#include "tests/cpp/support.h"

namespace quarlo {
namespace {

using test::Source;

TEST(HostileInput, RawLifetimesOfPathKeywordsAreErrors) {
  // `'r#self` once lexed to `'` and `r#self`, an identifier that does not lex.
  for (const char* name : {"self", "Self", "super", "crate", "_"}) {
    std::string text = std::string("x 'r#") + name + " y";
    Source src(text);
    std::optional<host::Error> error = src.error();
    ASSERT_TRUE(error) << text;
    EXPECT_EQ(error->message(), std::string("`'r#") + name + "` cannot be a raw lifetime");
    EXPECT_EQ(src.text_covered(*error), std::string("'r#") + name);
  }
  Source fine("'r#a 'r#selfish");
  ASSERT_FALSE(fine.error());
  EXPECT_EQ(test::to_string(fine.tokens()), "'r#a 'r#selfish");
}

std::string nested(const std::string& open, size_t depth, const std::string& inner,
                   const std::string& close) {
  std::string out;
  for (size_t i = 0; i < depth; ++i) out += open;
  out += inner;
  for (size_t i = 0; i < depth; ++i) out += close;
  return out;
}

// How many rendered errors `#[quarlo::main]` appends to `item`.
size_t errors_after_main(const std::string& item) {
  host::TokenStream out = host::dispatch(host::ROW_MAIN, {}, test::lex(item));
  size_t errors = 0;
  for (const host::TokenTree& tree : out) errors += tree.is_ident("compile_error");
  return errors;
}

TEST(HostileInput, GenericArgumentsNestOneLevelAtATime) {
  // The compiler reads generic arguments nested two thousand deep; each level
  // of them once cost three levels of the limit, so 341 were refused.
  const std::string deep = nested("V<", 1000, "u8", ">");
  const std::string items[] = {
      "async fn f() -> " + deep + " {}",
      "async fn f<T: AsRef<" + deep + ">>(t: T) {}",
      "async fn f<T>(t: T) where T: Into<" + deep + "> {}",
      "async fn f(x: " + deep + ") {}",
      "async fn f() -> " + nested("<", 1000, "u8", " as A>::B") + " {}",
  };
  for (const std::string& item : items)
    EXPECT_EQ(errors_after_main(item), 0u) << item.substr(0, 30);
  // Beyond the limit it is still one error value, not a crash.
  EXPECT_EQ(errors_after_main("async fn f() -> " + nested("V<", 100000, "u8", ">") + " {}"), 1u);
}

}  // namespace
}  // namespace quarlo
