// The argument reader: option names (lower-cased, raw, with paths), the forms
// an argument may take, the hints for old or bare names, and that the first
// problem is the one reported, on the tokens it names.
#include <string>
#include <vector>

#include "src/entry/args.h"
#include "tests/cpp/support.h"

namespace quarlo::entry {
namespace {

struct Read {
  std::optional<FinalConfig> config;
  std::string message;
  std::string covers;
};

// `build_config` on the arguments `args` (source text, `«»` for a
// none-delimited group) of a macro on `item`.
Read read(const std::string& args, bool is_test = false, bool multi_thread_enabled = true,
          const std::string& item = "async fn f() {}") {
  test::Source args_src(args);
  test::Source item_src(item);
  Result<ItemFn> fn = ItemFn::parse(item_src.tokens());
  EXPECT_TRUE(fn) << item;
  Result<host::List<syntax::Meta>> list = syntax::parse_meta_list(args_src.tokens());
  EXPECT_TRUE(list) << args << ": " << list.error().message();
  if (!fn || !list) return {};
  Result<FinalConfig> config =
      build_config(*fn, std::move(list).value(), is_test, multi_thread_enabled);
  if (config) return {config.value(), "", ""};
  const Error& e = config.error();
  std::string covers = args_src.owns(e.start())   ? args_src.text_covered(e)
                       : item_src.owns(e.start()) ? item_src.text_covered(e)
                                                  : args_src.text_of(e.start());
  return {{}, std::string(e.message()), covers};
}

TEST(EntryArgs, ReportsTheFirstMisuseOnItsTokens) {
  const char* UNKNOWN =
      "is specified; expected one of: `flavor`, `worker_threads`, `start_paused`, `crate`, "
      "`unhandled_panic`";
  struct Case {
    const char* args;
    bool is_test;
    std::string message;
    const char* covers;
  };
  const Case cases[] = {
      {"foo = 1", false, std::string("Unknown attribute foo ") + UNKNOWN, "foo = 1"},
      {"Foo = \"x\"", false, std::string("Unknown attribute foo ") + UNKNOWN, "Foo = \"x\""},
      {"foo", false, std::string("Unknown attribute foo ") + UNKNOWN + ".", "foo"},
      {"core_threads", false, std::string("Unknown attribute core_threads ") + UNKNOWN + ".",
       "core_threads"},
      {"core_threads = 4", false, "Attribute `core_threads` is renamed to `worker_threads`",
       "core_threads = 4"},
      {"foo = bar", false, "Must be a literal", "bar"},
      {"flavor = current_thread", false, "Must be a literal", "current_thread"},
      {"worker_threads = 2 + 2", false, "Must be a literal", "2 + 2"},
      {"worker_threads = -x", false, "Must be a literal", "-x"},
      {"a::b = 1", false, "Must have specified ident", "a::b = 1"},
      {"::flavor", false, "Must have specified ident", "::flavor"},
      {"::flavor = \"local\"", false, "Must have specified ident", "::flavor = \"local\""},
      {"flavor(\"current_thread\")", false, "Unknown attribute inside the macro",
       "flavor(\"current_thread\")"},
      {"worker_threads()", false, "Unknown attribute inside the macro", "worker_threads()"},
      {"multi_thread", false,
       "Set the runtime flavor with #[quarlo::main(flavor = \"multi_thread\")].", "multi_thread"},
      {"threaded_scheduler", true,
       "Set the runtime flavor with #[quarlo::test(flavor = \"multi_thread\")].",
       "threaded_scheduler"},
      {"single_threaded", true,
       "Set the runtime flavor with #[quarlo::test(flavor = \"current_thread\")].",
       "single_threaded"},
      {"Basic_Scheduler", false,
       "Set the runtime flavor with #[quarlo::main(flavor = \"current_thread\")].",
       "Basic_Scheduler"},
      {"current_thread", false,
       "Set the runtime flavor with #[quarlo::main(flavor = \"current_thread\")].",
       "current_thread"},
      {"Worker_Threads", false, "The `worker_threads` attribute requires an argument.",
       "Worker_Threads"},
      {"crate", false, "The `crate` attribute requires an argument.", "crate"},
      {"flavor, start_paused, unhandled_panic", false,
       "The `flavor` attribute requires an argument.", "flavor"},
      // Only the first problem counts.
      {"foo, bar", false, std::string("Unknown attribute foo ") + UNKNOWN + ".", "foo"},
      {"worker_threads = 0, foo", false, "`worker_threads` may not be 0.", "0"},
      // Setter and build errors come through unchanged.
      {"flavor = \"Current_Thread\"", false,
       "No such runtime flavor `Current_Thread`. The runtime flavors are `current_thread`, "
       "`local`, and `multi_thread`.",
       "\"Current_Thread\""},
      {"flavor = \"current_thread\", worker_threads = 2", false,
       "The `worker_threads` option requires the `multi_thread` runtime flavor. Use "
       "`#[quarlo::main(flavor = \"multi_thread\")]`",
       "2"},
      {"worker_threads = -1", false,
       "Failed to parse value of `worker_threads` as integer: invalid digit found in string", "-1"},
      // What a macro_rules! fragment hands on arrives in a none-delimited group.
      {"worker_threads = «0»", false, "`worker_threads` may not be 0.", "0"},
      // A value that is one fragment (`$v:expr`, `$v:literal`, `$v:tt`, in
      // others once per macro that passed it on) is covered inside the group:
      // the compiler shows the user's tokens where the macro was called.
      {"flavor = «1 + 1»", false, "Must be a literal", "1 + 1"},
      {"unhandled_panic = ««-\"ignore\"»»", false, "Must be a literal", "-\"ignore\""},
      {"worker_threads = «(2)»", false, "Must be a literal", "(2)"},
      {"flavor = «a::b»", false, "Must be a literal", "a::b"},
      {"worker_threads = «-1»", false,
       "Failed to parse value of `worker_threads` as integer: invalid digit found in string", "-1"},
      {"worker_threads = «1» + 1", false, "Must be a literal", "«1» + 1"},
      // A whole option forwarded as a `$m:meta` (or `$p:path`) fragment: the
      // error covers the user's tokens inside the group, which the compiler
      // shows where the macro was called, not at the `$m` of its definition.
      {"«flavor»", false, "The `flavor` attribute requires an argument.", "flavor"},
      {"«foo = 1»", false,
       "Unknown attribute foo is specified; expected one of: `flavor`, `worker_threads`, "
       "`start_paused`, `crate`, `unhandled_panic`",
       "foo = 1"},
      {"«flavor = \"current_thread\"», ««worker_threads = 2»»", false,
       "The `worker_threads` option requires the `multi_thread` runtime flavor. Use "
       "`#[quarlo::main(flavor = \"multi_thread\")]`",
       "2"},
      {"«flavor = \"single_thread\"»", false,
       "The single threaded runtime flavor is called `current_thread`.", "\"single_thread\""},
      {"«crate = \"€\"»", false, "Failed to parse value of `crate` as path: \"€\"", "\"€\""},
      // A `$p:path` fragment as the name of an option.
      {"«flavor» = 1", false, "Failed to parse value of `flavor` as string.", "1"},
  };
  for (const Case& c : cases) {
    Read got = read(c.args, c.is_test);
    EXPECT_FALSE(got.config) << c.args;
    EXPECT_EQ(got.message, c.message) << c.args;
    EXPECT_EQ(got.covers, c.covers) << c.args;
  }
}

TEST(EntryArgs, MissingAsyncComesBeforeAnyArgument) {
  Read got = read("worker_threads = 0, foo", false, true, "pub fn f() {}");
  EXPECT_EQ(got.message, "the `async` keyword is missing from the function declaration");
  EXPECT_EQ(got.covers, "fn");
}

TEST(EntryArgs, AcceptsOptionsByLowerCasedName) {
  struct Case {
    const char* args;
    bool is_test;
    bool multi_thread_enabled;
    RuntimeFlavor::Value flavor;
  };
  const Case cases[] = {
      {"", false, true, RuntimeFlavor::MultiThread},
      {"", true, false, RuntimeFlavor::CurrentThread},
      {"Flavor = \"current_thread\"", false, true, RuntimeFlavor::CurrentThread},
      {"FLAVOR = \"local\",", false, false, RuntimeFlavor::Local},
      {"r#flavor = \"local\"", false, false, RuntimeFlavor::Local},
      {"flavor = «\"local\"»", false, false, RuntimeFlavor::Local},
      {"WORKER_THREADS = 2", false, true, RuntimeFlavor::MultiThread},
      {"crate = \"::some_lib\"", true, true, RuntimeFlavor::CurrentThread},
      {"r#Start_Paused = true, unhandled_panic = \"ignore\"", true, false,
       RuntimeFlavor::CurrentThread},
  };
  for (const Case& c : cases) {
    Read got = read(c.args, c.is_test, c.multi_thread_enabled);
    ASSERT_TRUE(got.config) << c.args << ": " << got.message;
    EXPECT_EQ(got.config->flavor, c.flavor) << c.args;
  }
  EXPECT_EQ(read("WORKER_THREADS = 2").config->worker_threads, 2u);
  EXPECT_EQ(read("worker_threads = «7»").config->worker_threads, 7u);
  EXPECT_EQ(read("r#Start_Paused = true", true).config->start_paused, true);
}

TEST(EntryArgs, OptionNamesLowerCaseLikeRust) {
  struct Case {
    const char* ident;
    const char* name;
  };
  const Case cases[] = {
      {"Flavor", "flavor"}, {"r#Flavor", "flavor"}, {"r#type", "type"},
      {"İX", "i\xCC\x87x"}, {"ΟΔΟΣ", "οδος"},
  };
  for (const Case& c : cases) EXPECT_EQ(option_name(TokenTree::ident(c.ident)), c.name) << c.ident;
  // The message shows the name as compared.
  Read got = read("ΟΔΟΣ = 1");
  EXPECT_EQ(got.message.rfind("Unknown attribute οδος is specified;", 0), 0u) << got.message;
}

}  // namespace
}  // namespace quarlo::entry
