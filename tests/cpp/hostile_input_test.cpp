// Inputs that fuzzing and the hostile-input compiles found mishandled, kept
// as cases: every token the lexer makes lexes back as itself, a nesting level
// of generic arguments costs one level of the nesting limit, attributes and
// lifetimes handed on by `macro_rules!` fragments read as written, a literal
// deep inside fragments is read in one pass, and an abort crosses the C ABI
// cleanly, as do texts that the host sends only when asked.
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "host/ffi.h"
#include "src/dispatch.h"
#include "src/macro_rows.h"
#include "tests/cpp/support.h"

namespace quarlo {
namespace {

using test::Source;

TEST(HostileInput, RawLifetimesOfPathKeywordsAreErrors) {
  // `'r#self` once lexed to `'` and `r#self`, an identifier that does not lex.
  for (const char* name : {"self", "Self", "super", "crate", "_"}) {
    std::string text = std::string("x 'r#") + name + " y";
    Source src(text);
    std::optional<syntax::Error> error = src.error();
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

// The messages of the errors that row `row` appends to `item`.
std::vector<std::string> errors_after(uint32_t row, const std::string& item) {
  host::TokenStream out = quarlo::dispatch(row, {}, Source(item).tokens());
  std::vector<std::string> messages;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i].is_ident("compile_error") && i + 2 < out.size())
      messages.emplace_back(out[i + 2].stream()[0].text());
  }
  return messages;
}

size_t errors_after_main(const std::string& item) {
  return errors_after(quarlo::ROW_MAIN, item).size();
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

int no_groups(void*, uint32_t, QuarloInStream*) { return 1; }
int no_texts(void*, uint32_t, QuarloLeafTextOut*) { return 1; }

TEST(HostileInput, AnAbortCrossesTheBoundaryAsItsMessage) {
  // The boundary once copied an empty second half of the message from a null
  // pointer, which the undefined-behaviour sanitizer reports.
  const char* ident = "x";
  QuarloInToken args[] = {{QUARLO_IDENT, 0, 1, 0, ident, 1}};
  QuarloOutput out{};
  int status = quarlo_expand(quarlo::ROW_DECLARE_OUTPUT_ENUM, QuarloInStream{args, 1},
                             QuarloInStream{nullptr, 0}, QuarloUnicodeVersion{17, 0, 0}, nullptr,
                             &no_groups, &no_texts, &out);
  EXPECT_EQ(status, QUARLO_ABORT);
  ASSERT_NE(out.message, nullptr);
  EXPECT_EQ(std::string(out.message, out.message_len), "unexpected macro input");
  EXPECT_EQ(out.message[out.message_len], '\0');
  EXPECT_EQ(out.tokens, nullptr);
  quarlo_free_output(&out);
}

// Records the compiler bridge must never send are refused as strictly as one
// another, each with a failure that names it; nothing is read as the nearest
// valid record.
TEST(HostileInput, MalformedInputRecordsAreFailures) {
  struct Case {
    QuarloInToken record;
    const char* message;
  };
  const char* plus = "+";
  const char* two = "+=";
  const Case cases[] = {
      {{QUARLO_PUNCT, 2, 1, 0, plus, 1},
       "internal error: the compiler bridge sent punctuation of unknown spacing 2"},
      {{QUARLO_PUNCT, 255, 1, 0, plus, 1},
       "internal error: the compiler bridge sent punctuation of unknown spacing 255"},
      {{QUARLO_PUNCT, QUARLO_JOINT, 1, 0, two, 2},
       "internal error: the compiler bridge sent punctuation that is not one character"},
      {{QUARLO_GROUP, 4, 1, 1, nullptr, 0},
       "internal error: the compiler bridge sent a group of unknown delimiter 4"},
      {{9, 0, 1, 0, plus, 1},
       "internal error: the compiler bridge sent a record of unknown kind 9"},
  };
  for (const Case& c : cases) {
    QuarloOutput out{};
    int status = quarlo_expand(quarlo::ROW_CLEAN_PATTERN, QuarloInStream{&c.record, 1},
                               QuarloInStream{nullptr, 0}, QuarloUnicodeVersion{17, 0, 0}, nullptr,
                               &no_groups, &no_texts, &out);
    EXPECT_EQ(status, QUARLO_FAILURE) << c.message;
    EXPECT_EQ(std::string(out.message, out.message_len), c.message);
    quarlo_free_output(&out);
  }
}

// Identifiers sent without their text: the core asks for each it reads, by
// its span handle, and a host that fails to answer, or answers with a length
// and no text, ends the call with a failure that says so.
TEST(HostileInput, LeafTextsComeWhenAsked) {
  enum class Answer { Text, Refuse, NoText };
  struct Host {
    Answer answer;
    std::vector<uint32_t> asked;
  };
  static const char* const TEXTS[] = {"", "async", "fn", "main"};
  auto leaf_text = [](void* context, uint32_t span, QuarloLeafTextOut* out) -> int32_t {
    Host& host = *static_cast<Host*>(context);
    host.asked.push_back(span);
    if (host.answer == Answer::Refuse || span == 0 || span >= std::size(TEXTS)) return 1;
    const char* text = host.answer == Answer::Text ? TEXTS[span] : nullptr;
    *out = QuarloLeafTextOut{text, std::strlen(TEXTS[span])};
    return 0;
  };
  auto empty_group = [](void*, uint32_t, QuarloInStream* out) -> int32_t {
    *out = QuarloInStream{nullptr, 0};
    return 0;
  };
  const char* const FAILED =
      "internal error: the compiler bridge failed to give the text of a leaf";
  struct Case {
    Answer answer;
    int32_t status;
    const char* message;
  };
  const Case cases[] = {
      {Answer::Text, QUARLO_OK, ""},
      {Answer::Refuse, QUARLO_FAILURE, FAILED},
      {Answer::NoText, QUARLO_FAILURE, FAILED},
  };
  for (const Case& c : cases) {
    // `async fn main() {}`, its identifiers without their texts.
    const QuarloInToken item[] = {{QUARLO_IDENT, 0, 1, 0, nullptr, 0},
                                  {QUARLO_IDENT, 0, 2, 0, nullptr, 0},
                                  {QUARLO_IDENT, 0, 3, 0, nullptr, 0},
                                  {QUARLO_GROUP, QUARLO_PARENTHESIS, 4, 1, nullptr, 0},
                                  {QUARLO_GROUP, QUARLO_BRACE, 5, 2, nullptr, 0}};
    Host host{c.answer, {}};
    QuarloOutput out{};
    int32_t status = quarlo_expand(
        quarlo::ROW_MAIN, QuarloInStream{nullptr, 0}, QuarloInStream{item, std::size(item)},
        QuarloUnicodeVersion{17, 0, 0}, &host, empty_group, leaf_text, &out);
    EXPECT_EQ(status, c.status) << c.message;
    EXPECT_EQ(std::string(out.message == nullptr ? "" : out.message, out.message_len), c.message);
    ASSERT_FALSE(host.asked.empty()) << c.message;
    EXPECT_EQ(host.asked[0], 1u) << "the first text the core reads is `async`'s";
    if (status == QUARLO_OK) {
      // The function's name goes back with the text the host gave.
      EXPECT_NE(std::string(out.text, out.text_len).find("main"), std::string::npos);
    }
    quarlo_free_output(&out);
  }
}

// A number that is no row of the table, which the crate root never passes,
// is a failure of the call, not an abort of the compiler.
TEST(HostileInput, ARowOutsideTheTableIsAFailure) {
  QuarloOutput out{};
  int status =
      quarlo_expand(quarlo::MACRO_ROWS, QuarloInStream{nullptr, 0}, QuarloInStream{nullptr, 0},
                    QuarloUnicodeVersion{17, 0, 0}, nullptr, &no_groups, &no_texts, &out);
  EXPECT_EQ(status, QUARLO_FAILURE);
  EXPECT_EQ(std::string(out.message, out.message_len),
            "internal error: the macro core failed: the bridge asked for macro row " +
                std::to_string(quarlo::MACRO_ROWS) + ", which the table does not have");
  quarlo_free_output(&out);
}

TEST(HostileInput, FragmentsInAttributesAndLifetimesRead) {
  // `«…»` is the none-delimited group of a fragment: `#[$m]` with `$m:meta`,
  // and every `$lt:lifetime`. Both once gave "unexpected token" or "expected
  // an identifier" on valid functions.
  const char* fine[] = {
      "#[«doc = \"x\"»] #[«inline»] async fn f() {}",
      "async fn f<«'a»>(x: &«'a» str) -> &«'a» str { x }",
      "async fn f<'a, T: «'a»>(x: &'a T) where «'a»: 'a {}",
      "async fn f<T>(t: T) where for<«'b»> T: Fn(&«'b» u8) {}",
      "async fn f(x: Box<dyn Send + ««'static»»>) {}",
  };
  for (const char* item : fine) EXPECT_TRUE(errors_after(quarlo::ROW_MAIN, item).empty()) << item;
  // A `$m:meta` that is `test` is a second test attribute like `#[test]`.
  EXPECT_EQ(errors_after(quarlo::ROW_TEST, "#[«test»] async fn t() {}"),
            std::vector<std::string>{"\"second test attribute is supplied, consider removing or "
                                     "changing the order of your test attributes\""});
  // A group that holds more than a lifetime is no lifetime.
  EXPECT_EQ(errors_after_main("async fn f<«'a 'b»>() {}"), 1u);
}

TEST(HostileInput, DeepFragmentsAroundOneLiteralReadOnce) {
  // A literal inside a thousand none-delimited groups: reading it went
  // through the groups again at every level, and patterns of such groups
  // timed the clean-pattern fuzzer out. Each comes back whole.
  const host::TokenTree cores[] = {
      test::lex("1").front(),
      test::lex("true").front(),
      host::TokenTree::group(host::Delimiter::None, test::lex("-1")),
  };
  for (const host::TokenTree& core : cores) {
    test::DeepGroups deep(1000, core, host::Delimiter::None);
    host::TokenStream out = quarlo::dispatch(quarlo::ROW_CLEAN_PATTERN, deep.stream(), {});
    EXPECT_TRUE(test::same_tokens(out, deep.stream())) << test::to_string(core);
  }
}

}  // namespace
}  // namespace quarlo
