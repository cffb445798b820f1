// The drivers: the function always comes back when it parsed, followed by at
// most one error; the checks on `main` and on a second test attribute; and
// what the test-attribute patterns match.
#include <string>
#include <vector>

#include "src/entry/drivers.h"
#include "tests/cpp/support.h"

namespace quarlo::entry {
namespace {

using host::Span;
using host::TokenTree;

// The expansion split into what precedes the compile errors and the errors.
struct Expansion {
  std::string tokens;
  // Filled from the last error backwards by inserting at the front, so index 0 is the first error
  // in the output. The quotes are cut off, and escapes inside the literal stay as written.
  std::vector<std::string> messages;
  // Runs parallel to `messages`: entry i is the source text that error i points at, from its first
  // tree's span to its brace group's span.
  std::vector<std::string> covers;
};

// `:: core :: compile_error ! { "…" }` runs are taken off the end.
Expansion expand(bool is_test, const std::string& args, const std::string& item,
                 bool multi_thread_enabled = true) {
  // Named sources rather than temporaries, because the error spans are looked up in them after the
  // driver has returned.
  test::Source args_src(args);
  test::Source item_src(item);
  TokenStream out = is_test ? test(args_src.tokens(), item_src.tokens(), multi_thread_enabled)
                            : main(args_src.tokens(), item_src.tokens(), multi_thread_enabled);
  Expansion e;
  TokenStream& trees = out;
  // One invocation is eight trees, as each `::` counts as two: `:` `:` `core` `:` `:`
  // `compile_error` `!` `{…}`. That puts the name third from the end, and the size check keeps the
  // index eight back in range.
  while (trees.size() >= 8 && trees[trees.size() - 3].is_ident("compile_error")) {
    const TokenTree& group = trees.back();
    std::string literal(group.stream()[0].text());
    e.messages.insert(e.messages.begin(), literal.substr(1, literal.size() - 2));
    Span start = trees[trees.size() - 8].span(), end = group.span();
    // An error can point into the arguments or the item. A span that neither source owns, such as
    // the call site, goes to `text_of` alone, which gives `<call site>` in the table below.
    const test::Source& src = args_src.owns(start) ? args_src : item_src;
    e.covers.insert(e.covers.begin(),
                    src.owns(start) ? src.text_covered(start, end) : src.text_of(start));
    // Must come last in the loop, since `group` refers to a tree that this removes.
    trees.truncate(trees.size() - 8);
  }
  e.tokens = test::to_string(out);
  return e;
}

// What the generator makes of `item` with the fallback configuration.
std::string fallback(bool is_test, const std::string& item) {
  // The flavor is spelled out so that both drivers get the same configuration, whatever their own
  // default is.
  return expand(is_test, "flavor = \"current_thread\"", item).tokens;
}

TEST(EntryDrivers, NonFunctionComesBackUnchangedWithTheParseError) {
  // The arguments are malformed too, yet one error is expected: an item that does not parse is
  // reported before the arguments count.
  for (bool is_test : {false, true}) {
    for (const char* item : {"struct S;", "fn f();", "async fn f() {} extra"}) {
      Expansion e = expand(is_test, "not even = = arguments", item);
      EXPECT_EQ(e.tokens, test::to_string(test::lex(item))) << item;
      EXPECT_EQ(e.messages.size(), 1u) << item;
    }
  }
}

TEST(EntryDrivers, ErrorsFollowTheFallbackFunction) {
  struct Case {
    bool is_test;
    const char* args;
    const char* item;
    const char* message;
    const char* covers;
  };
  const char* SECOND_TEST =
      "second test attribute is supplied, consider removing or changing the order of your test "
      "attributes";
  // Several rows hold two mistakes to pin down which one is reported. `core_threads = 2` with a
  // parameter on `main` gives the parameter error, and `foo` beside `#[test]` gives the attribute
  // error.
  const Case cases[] = {
      {false, "core_threads = 2", "async fn main(x: i32) {}",
       "the main function cannot accept arguments", "main"},
      {false, "", "fn main() {}", "the `async` keyword is missing from the function declaration",
       "fn"},
      {false, "flavor = \"current_thread\" worker_threads = 2", "async fn main() {}",
       "expected `,`", "worker_threads"},
      {false, "", "async fn main() {}",
       "The default runtime flavor is `multi_thread`, but the `rt-multi-thread` feature is "
       "disabled.",
       "<call site>"},
      {true, "foo", "#[test] async fn t() {}", SECOND_TEST, "#[test]"},
      {true, "", "#[core::prelude::v1::test] async fn t() {}", SECOND_TEST,
       "#[core::prelude::v1::test]"},
      {true, "", "#[::std::prelude::rust_2021::test] async fn t() {}", SECOND_TEST,
       "#[::std::prelude::rust_2021::test]"},
      {true, "", "#[inline] async fn t() { #![test] }", SECOND_TEST, "#![test]"},
      {true, "", "#[should_panic] #[test] #[test] async fn t() {}", SECOND_TEST, "#[test]"},
      {true, "", "fn t() {}", "the `async` keyword is missing from the function declaration", "fn"},
  };
  for (const Case& c : cases) {
    // Only the row whose message names the feature runs with multi-threading off; in the others
    // that error could otherwise hide the one under test.
    bool rt_only = std::string(c.message).find("rt-multi-thread") != std::string::npos;
    Expansion e = expand(c.is_test, c.args, c.item, !rt_only);
    // Fatal on purpose: the next lines index the first message and its cover.
    ASSERT_EQ(e.messages.size(), 1u) << c.item;
    EXPECT_EQ(e.messages[0], c.message) << c.args << " " << c.item;
    EXPECT_EQ(e.covers[0], c.covers) << c.args << " " << c.item;
    // The function is there, generated as with the fallback configuration.
    EXPECT_EQ(e.tokens, fallback(c.is_test, c.item)) << c.item;
  }
}

TEST(EntryDrivers, FunctionChecksLookOnlyAtWhatTheyShould) {
  struct Case {
    bool is_test;
    const char* args;
    const char* item;
  };
  // Each row is a near miss of some check and has to expand without an error. Groups in `«»` are
  // none-delimited, as a macro leaves them around a fragment it passes on.
  const Case cases[] = {
      {false, "", "async fn serve(x: i32) {}"},   // only `main` is checked
      {true, "", "async fn main(x: i32) {}"},     // and only by the main driver
      {false, "", "#[test] async fn main() {}"},  // main ignores test attributes
      {true, "", "#[::test] async fn t() {}"},    // leading `::`, one segment
      {true, "", "#[test(x)] async fn t() {}"},   // not a bare path
      {true, "", "#[test = 1] async fn t() {}"},
      {true, "", "#[core::test] async fn t() {}"},  // two segments
      {true, "", "#[quarlo::test] async fn t() {}"},
      {true, "", "#[alloc::prelude::v1::test] async fn t() {}"},
      {true, "", "#[core::prelude::v1::tests] async fn t() {}"},
      {false, "flavor = \"current_thread\",", "async fn main() {}"},  // trailing comma
      {false, "", "async fn main() -> «u8» { 1 }"},                   // a `$t:ty` return type
      {true, "worker_threads = «2», flavor = «\"multi_thread\"»", "async fn t() {}"},
  };
  for (const Case& c : cases) {
    Expansion e = expand(c.is_test, c.args, c.item);
    // The streamed operand is evaluated only when the check fails, so `messages[0]` is not read
    // while the list is empty.
    EXPECT_TRUE(e.messages.empty()) << c.item << ": " << e.messages[0];
    // Shows that a runtime call was generated, which an item handed back untouched would not
    // contain.
    EXPECT_NE(e.tokens.find("block_on ( body )"), std::string::npos) << e.tokens;
  }
}

TEST(EntryDrivers, EachDriverHasItsDefaultFlavor) {
  EXPECT_NE(expand(false, "", "async fn f() {}").tokens.find("new_multi_thread"),
            std::string::npos);
  // Multi-threading is off here, so this also shows that the test driver's default does not depend
  // on the feature.
  EXPECT_NE(expand(true, "", "async fn f() {}", false).tokens.find("new_current_thread"),
            std::string::npos);
}

TEST(EntryDrivers, TokenStreamWithErrorAppendsOneInvocation) {
  test::Source src("a b");
  // The tokens passed in stay in front with the spans they had; the error is only added behind
  // them.
  TokenStream out = token_stream_with_error(src.tokens(), Error(Span{0}, Span{0}, "oops"));
  EXPECT_TRUE(test::same_tokens(out, "a b :: core :: compile_error ! { \"oops\" }"));
  EXPECT_EQ(out[0].span(), src.span_of("a"));
}

}  // namespace
}  // namespace quarlo::entry
