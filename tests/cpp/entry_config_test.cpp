// Runtime configuration: option-name lower-casing, flavor and panic-behaviour
// names, the setters with their value readers, and the flavor rules of
// `Configuration::build`.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/entry/config.h"
#include "src/entry/lowercase.h"
#include "syntax/literal.h"
#include "tests/cpp/support.h"

namespace quarlo::entry {
namespace {

// Table-driven checks turn option text into a built configuration and compare the result, or the
// first error with the source text it points at. Most of them go through `run`, which lexes each
// value as its own source, looks the option up by name, passes literal and span to
// `Configuration::set`, and calls `build` once every setting has been accepted. The spans tie the
// steps together: an error can be traced back to the value that caused it only while that value's
// `test::Source` is alive. Tests that inspect the spans of the crate path call `set` and `build`
// directly.
struct LowerCase {
  const char* input;
  const char* expected;
};

// The result can be longer than the input, as with `İ`, so output size must not be taken from
// input size. A capital sigma becomes `ς` only if a cased letter precedes it and none follows,
// with ignorable characters skipped both ways. In `ΣΑΣ` the first sigma has nothing before it and
// gives `σ`, while the last gives `ς`.
TEST(EntryLowercase, FollowsRustStrToLowercase) {
  const LowerCase cases[] = {
      {"WORKER_THREADS", "worker_threads"},
      {"Flavor", "flavor"},
      {"WORKER_Threads-2@Z[`", "worker_threads-2@z[`"},  // only A to Z change in ASCII
      {"start_paused", "start_paused"},
      {"r#Crate", "r#crate"},
      {"ÀÉÎÕÜ", "àéîõü"},
      {"ǅ", "ǆ"},          // title case lower-cases too
      {"Ⅻ", "ⅻ"},          // Roman numeral, a letter-number with a case
      {"𐐀", "𐐨"},          // Deseret, outside the basic plane
      {"İ", "i\xCC\x87"},  // one code point becomes two
      {"KELVİN", "kelvi\xCC\x87n"},
      {"K", "k"},        // Kelvin sign
      {"ΣΑΣ", "σας"},    // final sigma at the end of a word
      {"Σ", "σ"},        // nothing cased before it
      {"ΑΣΑ", "ασα"},    // cased letter after it
      {"ΑΣ_", "ας_"},    // `_` is neither cased nor ignorable
      {"ΑΣ'Β", "ασ'β"},  // `'` is ignorable: a cased letter follows
      {"Α'Σ", "α'ς"},    // and is skipped looking back too
      {"ΑΣ1", "ας1"},
      {"日本", "日本"},
      {"a\xFF"
       "B",
       "a\xFF"
       "b"},  // a stray byte passes through
  };
  for (const LowerCase& c : cases) EXPECT_EQ(to_lowercase(c.input), c.expected) << c.input;
}

TEST(EntryConfig, FlavorAndPanicNames) {
  struct Case {
    const char* text;
    // Empty means that parsing must fail with `message`; rows that hold a flavor leave `message`
    // null, and the loop does not read it for them.
    std::optional<RuntimeFlavor::Value> flavor;
    const char* message;
  };
  // Three old or mistaken names get a message of their own that points to the current name. Other
  // unknown text falls through to the general message, which quotes it unchanged. Matching is
  // exact, so `Multi_Thread` is unknown even though its lower-case form is a flavor.
  const Case flavors[] = {
      {"current_thread", RuntimeFlavor::CurrentThread, nullptr},
      {"multi_thread", RuntimeFlavor::MultiThread, nullptr},
      {"local", RuntimeFlavor::Local, nullptr},
      {"single_thread", {}, "The single threaded runtime flavor is called `current_thread`."},
      {"basic_scheduler",
       {},
       "The `basic_scheduler` runtime flavor has been renamed to `current_thread`."},
      {"threaded_scheduler",
       {},
       "The `threaded_scheduler` runtime flavor has been renamed to `multi_thread`."},
      {"Multi_Thread",
       {},
       "No such runtime flavor `Multi_Thread`. The runtime flavors are `current_thread`, "
       "`local`, and `multi_thread`."},
      {"single_threaded",
       {},
       "No such runtime flavor `single_threaded`. The runtime flavors are `current_thread`, "
       "`local`, and `multi_thread`."},
      {"",
       {},
       "No such runtime flavor ``. The runtime flavors are `current_thread`, `local`, and "
       "`multi_thread`."},
  };
  for (const Case& c : flavors) {
    auto got = RuntimeFlavor::from_str(c.text);
    if (c.flavor) {
      // The check has to be fatal, because the next line reads a value that exists only when
      // parsing succeeded. It also ends the test, so later rows do not run.
      ASSERT_TRUE(got) << c.text;
      EXPECT_EQ(*got, *c.flavor) << c.text;
    } else {
      ASSERT_FALSE(got) << c.text;
      EXPECT_EQ(got.error(), c.message);
    }
  }

  EXPECT_EQ(*UnhandledPanic::from_str("ignore"), UnhandledPanic::Ignore);
  EXPECT_EQ(*UnhandledPanic::from_str("shutdown_runtime"), UnhandledPanic::ShutdownRuntime);
  EXPECT_EQ(UnhandledPanic::from_str("Ignore").error(),
            "No such unhandled panic behavior `Ignore`. The unhandled panic behaviors are "
            "`ignore` and `shutdown_runtime`.");
}

TEST(EntryConfig, UnhandledPanicTokensFollowTheRuntimePath) {
  test::Source path("::my_rt");
  TokenStream got = UnhandledPanic(UnhandledPanic::ShutdownRuntime).into_tokens(path.tokens());
  EXPECT_TRUE(test::same_tokens(got, ":: my_rt :: runtime :: UnhandledPanic :: ShutdownRuntime"));
  // `::` lexes as two punctuation tokens, so `my_rt` is at index 2. The caller's path keeps its
  // own spans, and the tokens appended from index 3 on carry the call site.
  EXPECT_EQ(got[2].span(), path.span_of("my_rt"));
  for (size_t i = 3; i < got.size(); ++i) EXPECT_EQ(got[i].span(), Span::call_site()) << i;
  // A path without a leading `::` must not gain one: the output starts directly with `quarlo`.
  EXPECT_TRUE(
      test::same_tokens(UnhandledPanic(UnhandledPanic::Ignore).into_tokens(test::lex("quarlo")),
                        "quarlo :: runtime :: UnhandledPanic :: Ignore"));
}

// One `name = value` applied through its setter; `value` is source text.
struct Setting {
  const char* name;
  // String options need their quotes inside this text: `"\"local\""` is lexed as a string literal,
  // whereas a bare `local` would be an identifier and fail in `run` as not a literal.
  const char* value;
};

// The outcome of applying `settings` in order, then building: either the
// final configuration or the first error, with the text it covers.
struct Outcome {
  // Empty whenever `run` stopped early. If the cause was a mistake in the table, such as an
  // unknown option name, `message` is empty too.
  std::optional<FinalConfig> config;
  std::string message;
  // Reads `<call site>` when the error starts in none of the values that were applied.
  std::string covers;
};

// Stops at the first error, so later settings are neither lexed nor set, and `build` runs only if
// every setter succeeded. A row therefore tests either a setter or the build rules, never both
// failures at once.
Outcome run(bool is_test, bool multi_thread_enabled, const std::vector<Setting>& settings) {
  Configuration config(is_test, multi_thread_enabled);
  // Each value has its own source, and all of them must last until the build, whose errors may
  // point back at any of them. Holding them by pointer keeps each one at a fixed address while the
  // vector grows.
  std::vector<std::unique_ptr<test::Source>> sources;
  // Captures `sources` by reference, so each call searches the values lexed up to that moment,
  // including the one being set.
  auto failed = [&](const Error& e) {
    std::string covers = "<call site>";
    for (const auto& src : sources)
      if (src->owns(e.start())) covers = src->text_covered(e);
    return Outcome{{}, std::string(e.message()), covers};
  };
  for (const Setting& s : settings) {
    sources.push_back(std::make_unique<test::Source>(s.value));
    TokenStream tokens = sources.back()->tokens();
    auto literal = syntax::read_literal(syntax::Cursor(tokens));
    if (!literal) {
      // The fatal assertion macros return without a value and cannot be used in a function that
      // returns an `Outcome`. The failure is recorded here and an empty outcome ends the run.
      ADD_FAILURE() << "not a literal: " << s.value;
      return {};
    }
    TokenTree lit = literal->value;
    Span span = lit.span();
    Maybe<OptionId> id = find_option(s.name);
    if (!id) {
      ADD_FAILURE() << "no option " << s.name;
      return {};
    }
    // The literal's own span is passed along with it, which is why setter errors cover the value
    // and not the option name.
    Status status = config.set(*id, lit, span);
    if (!status) return failed(status.error());
  }
  Result<FinalConfig> built = config.build();
  // Build errors take the same route, since some of them sit on a value, such as the `2` given for
  // `worker_threads`, and others on the call site.
  if (!built) return failed(built.error());
  return Outcome{built.value(), "", ""};
}

TEST(EntryConfig, SetterErrorsSitOnTheValue) {
  struct Case {
    std::vector<Setting> settings;
    const char* message;
    const char* covers;
  };
  // A repeated option is reported before its new value is read: `4` followed by `0` gives "set
  // multiple times", not "may not be 0", and repeating the same value is still an error. The
  // `crate` messages show the string's content after unescaping, so a literal holding one escaped
  // quote prints as three quotes in a row.
  const Case cases[] = {
      {{{"worker_threads", "0"}}, "`worker_threads` may not be 0.", "0"},
      {{{"worker_threads", "4"}, {"worker_threads", "0"}},
       "`worker_threads` set multiple times.",
       "0"},
      {{{"worker_threads", "4"}, {"worker_threads", "\"bad\""}},
       "`worker_threads` set multiple times.",
       "\"bad\""},
      {{{"worker_threads", "18446744073709551616"}},
       "Failed to parse value of `worker_threads` as integer: number too large to fit in "
       "target type",
       "18446744073709551616"},
      {{{"worker_threads", "\"4\""}},
       "Failed to parse value of `worker_threads` as integer.",
       "\"4\""},
      {{{"worker_threads", "-1"}},
       "Failed to parse value of `worker_threads` as integer: invalid digit found in string",
       "-"},
      {{{"worker_threads", "2.0"}}, "Failed to parse value of `worker_threads` as integer.", "2.0"},
      {{{"flavor", "1"}}, "Failed to parse value of `flavor` as string.", "1"},
      {{{"flavor", "true"}}, "Failed to parse value of `flavor` as string.", "true"},
      {{{"flavor", "\"Current_Thread\""}},
       "No such runtime flavor `Current_Thread`. The runtime flavors are `current_thread`, "
       "`local`, and `multi_thread`.",
       "\"Current_Thread\""},
      {{{"flavor", "\"local\""}, {"flavor", "\"local\""}},
       "`flavor` set multiple times.",
       "\"local\""},
      {{{"start_paused", "\"true\""}},
       "Failed to parse value of `start_paused` as bool.",
       "\"true\""},
      {{{"start_paused", "true"}, {"start_paused", "false"}},
       "`start_paused` set multiple times.",
       "false"},
      {{{"crate", "\"a b\""}}, "Failed to parse value of `crate` as path: \"a b\"", "\"a b\""},
      {{{"crate", "\"a::\""}}, "Failed to parse value of `crate` as path: \"a::\"", "\"a::\""},
      {{{"crate", "\"\""}}, "Failed to parse value of `crate` as path: \"\"", "\"\""},
      {{{"crate", "\"a\"x"}}, "Failed to parse value of `crate` as path: \"a\"", "\"a\"x"},
      {{{"crate", "\"\\\"\""}}, "Failed to parse value of `crate` as path: \"\"\"", "\"\\\"\""},
      {{{"crate", "\"fn\""}}, "Failed to parse value of `crate` as path: \"fn\"", "\"fn\""},
      {{{"crate", "\"a::<T>\""}},
       "Failed to parse value of `crate` as path: \"a::<T>\"",
       "\"a::<T>\""},
      {{{"crate", "\"<T>::a\""}},
       "Failed to parse value of `crate` as path: \"<T>::a\"",
       "\"<T>::a\""},
      {{{"crate", "\"a::b c\""}},
       "Failed to parse value of `crate` as path: \"a::b c\"",
       "\"a::b c\""},
      {{{"crate", "5"}}, "Failed to parse value of `crate` as path.", "5"},
      {{{"crate", "\"a\""}, {"crate", "\"b\""}}, "`crate` set multiple times.", "\"b\""},
      {{{"unhandled_panic", "\"Ignore\""}},
       "No such unhandled panic behavior `Ignore`. The unhandled panic behaviors are `ignore` "
       "and `shutdown_runtime`.",
       "\"Ignore\""},
      {{{"unhandled_panic", "false"}},
       "Failed to parse value of `unhandled_panic` as string.",
       "false"},
      {{{"unhandled_panic", "\"ignore\""}, {"unhandled_panic", "\"ignore\""}},
       "`unhandled_panic` set multiple times.",
       "\"ignore\""},
  };
  for (const Case& c : cases) {
    // An entry function with the multi-thread runtime enabled builds even with nothing set, so the
    // default flavor adds no error of its own to these rows.
    Outcome got = run(false, true, c.settings);
    EXPECT_FALSE(got.config) << c.message;
    EXPECT_EQ(got.message, c.message);
    EXPECT_EQ(got.covers, c.covers) << c.message;
  }
}

TEST(EntryConfig, BuildAppliesTheFlavorRules) {
  // Shared by the rows for `main`. The suggested attribute follows `is_test`, so the row for a
  // test spells out its text with `quarlo::test`.
  const char* WORKERS_NEED_MULTI =
      "The `worker_threads` option requires the `multi_thread` runtime flavor. Use "
      "`#[quarlo::main(flavor = \"multi_thread\")]`";
  struct Case {
    bool is_test;
    bool multi_thread_enabled;
    std::vector<Setting> settings;
    const char* message;  // empty: the build succeeds
    // Errors about the unavailable multi-thread runtime sit on the call site, even when `flavor`
    // was written out. Errors about an option the flavor does not allow cover that option's value.
    const char* covers;
  };
  // The rules look at the finished set of options: `worker_threads` given before `flavor` fails
  // just as it does after it. Where no flavor is given, the default decides, so `worker_threads`
  // alone fails for a test, which defaults to `current_thread`, and `unhandled_panic` alone fails
  // for `main`, which defaults to `multi_thread`.
  const Case cases[] = {
      {false,
       false,
       {},
       "The default runtime flavor is `multi_thread`, but the `rt-multi-thread` feature is "
       "disabled.",
       "<call site>"},
      {true,
       false,
       {{"flavor", "\"multi_thread\""}},
       "The runtime flavor `multi_thread` requires the `rt-multi-thread` feature.",
       "<call site>"},
      // The missing runtime outranks the worker count.
      {false,
       false,
       {{"worker_threads", "2"}},
       "The default runtime flavor is `multi_thread`, but the `rt-multi-thread` feature is "
       "disabled.",
       "<call site>"},
      {false,
       true,
       {{"flavor", "\"current_thread\""}, {"worker_threads", "2"}},
       WORKERS_NEED_MULTI,
       "2"},
      {false, true, {{"flavor", "\"local\""}, {"worker_threads", "2"}}, WORKERS_NEED_MULTI, "2"},
      {false, false, {{"worker_threads", "2"}, {"flavor", "\"local\""}}, WORKERS_NEED_MULTI, "2"},
      {true,
       true,
       {{"worker_threads", "2"}},
       "The `worker_threads` option requires the `multi_thread` runtime flavor. Use "
       "`#[quarlo::test(flavor = \"multi_thread\")]`",
       "2"},
      {true,
       true,
       {{"flavor", "\"multi_thread\""},
        {"start_paused", "true"},
        {"unhandled_panic", "\"ignore\""}},
       "The `start_paused` option requires the `current_thread` runtime flavor. Use "
       "`#[quarlo::test(flavor = \"current_thread\")]`",
       "true"},
      {false,
       true,
       {{"unhandled_panic", "\"shutdown_runtime\""}},
       "The `unhandled_panic` option requires the `current_thread` runtime flavor. Use "
       "`#[quarlo::main(flavor = \"current_thread\")]`",
       "\"shutdown_runtime\""},
  };
  for (const Case& c : cases) {
    Outcome got = run(c.is_test, c.multi_thread_enabled, c.settings);
    EXPECT_FALSE(got.config) << c.message;
    EXPECT_EQ(got.message, c.message);
    EXPECT_EQ(got.covers, c.covers) << c.message;
  }
}

TEST(EntryConfig, CrateSegmentsReservedInSomeEditionAreWrittenRaw) {
  // The caller's edition is unknown; a raw identifier names the same item in
  // every edition. Words that can never be raw keep their form.
  struct Case {
    const char* value;
    const char* tokens;
  };
  // Whole segments are compared, so `general` and `gen_` stay as they are although they begin with
  // `gen`. Segments already written raw do not get a second `r#`.
  const Case cases[] = {
      {"\"gen\"", "r#gen"},
      {"\"::gen::r#try\"", ":: r#gen :: r#try"},
      {"\"self::gen::general\"", "self :: r#gen :: general"},
      {"\"super :: r#gen :: Self\"", "super :: r#gen :: Self"},
      {"\"crate::r#async::gen_\"", "crate :: r#async :: gen_"},
  };
  for (const Case& c : cases) {
    test::Source src(c.value);
    TokenStream tokens = src.tokens();
    Configuration config(false, true);
    ASSERT_TRUE(config.set(OPTION_CRATE, tokens.front(), tokens.front().span())) << c.value;
    Result<FinalConfig> built = config.build();
    // The `&&` keeps `crate_name` from being read when the build failed, and the fatal check
    // protects the dereferences below.
    ASSERT_TRUE(built && built->crate_name) << c.value;
    EXPECT_TRUE(test::same_tokens(*built->crate_name, c.tokens)) << c.value;
    for (const TokenTree& t : *built->crate_name)
      EXPECT_EQ(t.span(), tokens.front().span()) << c.value << ": " << t.text();
  }
}

TEST(EntryConfig, BuildKeepsWhatTheFlavorAllows) {
  Outcome main_default = run(false, true, {});
  ASSERT_TRUE(main_default.config);
  EXPECT_EQ(main_default.config->flavor, RuntimeFlavor::MultiThread);
  EXPECT_FALSE(main_default.config->worker_threads || main_default.config->start_paused ||
               main_default.config->crate_name || main_default.config->unhandled_panic);

  // A test defaults to `current_thread` whether or not the multi-thread runtime is enabled, so it
  // builds in both cases, unlike `main`.
  for (bool mt : {true, false}) {
    Outcome test_default = run(true, mt, {});
    ASSERT_TRUE(test_default.config);
    EXPECT_EQ(test_default.config->flavor, RuntimeFlavor::CurrentThread);
  }

  // The integer suffix does not get in the way: `4u8` is read as 4. The leading `::` of the crate
  // path is kept as well.
  Outcome multi = run(false, true, {{"worker_threads", "4u8"}, {"crate", "\"::some_lib::rt\""}});
  ASSERT_TRUE(multi.config);
  EXPECT_EQ(multi.config->worker_threads, 4u);
  ASSERT_TRUE(multi.config->crate_name);
  EXPECT_TRUE(test::same_tokens(*multi.config->crate_name, ":: some_lib :: rt"));

  // Both flavors accept the same two options and build with the multi-thread runtime disabled.
  // `flavor` comes last on purpose, as the options before it must not be judged against the
  // default.
  for (const char* flavor : {"\"current_thread\"", "\"local\""}) {
    Outcome current =
        run(false, false,
            {{"unhandled_panic", "\"ignore\""}, {"start_paused", "false"}, {"flavor", flavor}});
    ASSERT_TRUE(current.config) << current.message;
    EXPECT_EQ(current.config->start_paused, false);
    EXPECT_EQ(current.config->unhandled_panic, UnhandledPanic::Ignore);
    EXPECT_FALSE(current.config->worker_threads);
  }
  // `local` stays a flavor of its own in the result and is not folded into `current_thread`,
  // though the two follow the same option rules above.
  EXPECT_EQ(run(false, false, {{"flavor", "\"local\""}}).config->flavor, RuntimeFlavor::Local);
}

TEST(EntryConfig, CratePathAcceptsWhatAPathMayHold) {
  // `r#fn` is accepted where a bare `fn` is refused as a keyword, and a raw string literal is read
  // like a plain one.
  for (const char* path : {"\"my_rt\"", "\"::a::b\"", "\"crate::rt\"", "\"self::rt\"",
                           "\"super::rt\"", "\"r#fn::rt\"", "r\"a::b\""}) {
    Outcome got = run(false, true, {{"crate", path}});
    EXPECT_TRUE(got.config) << path << ": " << got.message;
  }
}

TEST(EntryConfig, CratePathCarriesTheStringSpan) {
  test::Source src("\"::some_lib::rt\"");
  TokenStream tokens = src.tokens();
  Configuration config(false, true);
  ASSERT_TRUE(config.set(OPTION_CRATE, tokens[0], tokens[0].span()));
  Result<FinalConfig> built = config.build();
  ASSERT_TRUE(built);
  const TokenStream& path = *built->crate_name;
  // `::some_lib::rt` gives six tokens because each `::` counts as two: four colons and two names.
  ASSERT_EQ(path.size(), 6u);
  // The path comes from inside a single string token, so each of its tokens takes the span of the
  // whole literal, quotes included.
  for (const TokenTree& t : path) EXPECT_EQ(t.span(), src.span_of("\"::some_lib::rt\""));
}

TEST(EntryConfig, FallbackIsCurrentThreadWithNothingSet) {
  // `current_thread` builds without the multi-thread runtime, which the default flavor of `main`
  // does not.
  EXPECT_EQ(FALLBACK_CONFIG.flavor, RuntimeFlavor::CurrentThread);
  EXPECT_FALSE(FALLBACK_CONFIG.worker_threads || FALLBACK_CONFIG.start_paused ||
               FALLBACK_CONFIG.crate_name || FALLBACK_CONFIG.unhandled_panic);
}

}  // namespace
}  // namespace quarlo::entry
