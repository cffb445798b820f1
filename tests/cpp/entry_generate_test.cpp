// The code generator: the worked examples token for token with their spans,
// and the edge cases of spans, flavors, settings and the crate path.
#include <string>
#include <vector>

#include "src/entry/generate.h"
#include "tests/cpp/support.h"

namespace quarlo::entry {
namespace {

// Names the spans a generated stream may carry: `c` the call site, `s` and
// `e` the tail start and end spans (macro-made at the last statement's first
// and last trees), then one letter per source.
struct SpanNames {
  // Both default to the call site, which `name` checks first, so a stream without tail spans shows
  // `c` in their place.
  Span start = Span::call_site();
  Span end = Span::call_site();
  // Held by pointer, so each source has to outlive the names built from it.
  std::vector<std::pair<const test::Source*, char>> sources;

  // The order of the checks decides ties. Equal tail spans read as `s`, and tail spans that are
  // the call site read as `c`. They are compared before the sources are asked, so a tail span does
  // not show up as a source letter.
  char name(Span span) const {
    if (span == Span::call_site()) return 'c';
    if (span == start) return 's';
    if (span == end) return 'e';
    for (const auto& [src, letter] : sources)
      if (src->owns(span)) return letter;
    // A span of unknown origin stays visible in the compared string instead of passing as one of
    // the expected names.
    return '?';
  }
};

void flatten(const TokenStream& stream, const SpanNames& names,
             std::vector<std::pair<std::string, char>>& out) {
  // Indexed by the delimiter's enum value, so both tables must keep the order of
  // `host::Delimiter`: parenthesis, brace, bracket, none.
  static const char* OPEN[] = {"(", "{", "[", "«"};
  static const char* CLOSE[] = {")", "}", "]", "»"};
  for (const TokenTree& t : stream) {
    char n = names.name(t.span());
    if (!t.is_group()) {
      out.emplace_back(t.text(), n);
      continue;
    }
    // Opening and closing text are separate entries around the recursion, so a group whose
    // contents have other spans shows up as two runs, as in `s[(] c[2usize] s[)]`.
    out.emplace_back(OPEN[static_cast<int>(t.delimiter())], n);
    flatten(t.stream(), names, out);
    out.emplace_back(CLOSE[static_cast<int>(t.delimiter())], n);
  }
}

// The stream as runs of tokens sharing a span name: `c[let body = async]
// u[{ ...`. A group's delimiters both show the group's span.
std::string span_runs(const TokenStream& stream, const SpanNames& names) {
  std::vector<std::pair<std::string, char>> flat;
  flatten(stream, names, flat);
  std::string out;
  // Zero means that no run is open yet, which keeps the first run from starting with a closing
  // bracket.
  char current = 0;
  for (const auto& [text, n] : flat) {
    // A change of name closes the open run and starts the next. For `let`/c, `body`/c, `{`/u this
    // builds `c[let`, then `c[let body`, then `c[let body] u[{`, and the end adds the last `]`.
    if (n != current) {
      if (current != 0) out += "] ";
      out.push_back(n);
      out.push_back('[');
      current = n;
    } else {
      out.push_back(' ');
    }
    out += text;
  }
  // An empty stream opens no run and so gives an empty string.
  if (current != 0) out.push_back(']');
  return out;
}

ItemFn parse_item(const test::Source& src) {
  Result<ItemFn> item = ItemFn::parse(src.tokens());
  // A non-fatal check, because the fatal form needs a function returning void. The error is read
  // only if the parse failed.
  EXPECT_TRUE(item) << src.text() << ": " << item.error().message();
  return std::move(item).value();
}

TEST(EntryGenerate, MultiThreadMainWithWorkers) {
  test::Source src("async fn main() { serve().await; }");
  FinalConfig config;
  // The settings not assigned here stay unset and must leave no call in the builder chain.
  config.flavor = RuntimeFlavor::MultiThread;
  config.worker_threads = 2;
  TokenStream out = parse_knobs(parse_item(src), false, config);

  EXPECT_TRUE(test::same_tokens(
      out,
      "fn main ( ) { let body = async { serve ( ) . await ; } ; "
      "# [ cfg ( all ( ) ) ] { return quarlo :: runtime :: Builder :: "
      "new_multi_thread ( ) . worker_threads ( 2usize ) . enable_all ( ) . build "
      "( ) . expect ( \"Failed building the Runtime\" ) . block_on ( body ) ; } "
      "# [ cfg ( not ( all ( ) ) ) ] { :: core :: panic ! ( \"fell through checks\" ) } }"));
  // The only statement is `serve().await;`, so the tail starts at `serve` and ends at its `;`.
  // Both are wrapped as macro-made: the generated tokens share the location but do not count as
  // the user's own, which would show as `u`.
  SpanNames names{Span::macro_made_at(src.span_of("serve")),
                  Span::macro_made_at(src.span_of(";")),
                  {{&src, 'u'}}};
  // Punctuation is flattened one character at a time, so `::` reads `: :` here. The values put
  // into the template, `2usize` and `body`, carry the call site inside parentheses that have a
  // tail span.
  EXPECT_EQ(span_runs(out, names),
            "u[fn main ( ) {] c[let body = async] u[{ serve ( ) . await ; }] c[;] "
            "e[# [ cfg ( all ( ) ) ] { return] s[quarlo : : runtime : : Builder : : "
            "new_multi_thread ( ) . worker_threads (] c[2usize] s[)] e[. enable_all ( ) .] "
            "s[build ( )] e[. expect ( \"Failed building the Runtime\" ) . block_on (] c[body] "
            "e[) ; } # [ cfg ( not ( all ( ) ) ) ] { : : core : : panic ! ( \"fell through "
            "checks\" ) }] u[}]");
}

TEST(EntryGenerate, CurrentThreadTestWithCratePath) {
  test::Source src("async fn reads_config() -> Result<(), String> { load()?; Ok(()) }");
  // A source of its own, so that the crate path's tokens can be told apart (`p`) from the
  // function's (`u`).
  test::Source path("my_rt");
  FinalConfig config;
  config.flavor = RuntimeFlavor::CurrentThread;
  config.start_paused = true;
  config.crate_name = path.tokens();
  TokenStream out = parse_knobs(parse_item(src), true, config);

  EXPECT_TRUE(test::same_tokens(
      out,
      "# [ :: core :: prelude :: v1 :: test ] "
      "fn reads_config ( ) -> Result < ( ) , String > { "
      "let body = async { load ( ) ?; Ok ( ( ) ) } ; "
      "my_rt :: pin ! ( body ) ; "
      "let body : :: core :: pin :: Pin < & mut dyn :: core :: future :: Future "
      "< Output = Result < ( ) , String > >> = body ; "
      "# [ cfg ( all ( ) ) ] { return my_rt :: runtime :: Builder :: "
      "new_current_thread ( ) . start_paused ( true ) . enable_all ( ) . build ( "
      ") . expect ( \"Failed building the Runtime\" ) . block_on ( body ) ; } "
      "# [ cfg ( not ( all ( ) ) ) ] { :: core :: panic ! ( \"fell through checks\" ) } }"));
  // The body is cut after `load()?;`, which leaves `Ok(())` as the last statement. Its two trees
  // are the identifier and the group `(())`, and these give the start and end spans.
  SpanNames names{Span::macro_made_at(src.span_of("Ok")),
                  Span::macro_made_at(src.span_of("(())")),
                  {{&src, 'u'}, {&path, 'p'}}};
  // The return type appears twice, in the header and in the pinned future's `Output`, and both
  // copies keep the user's spans. The crate path likewise keeps its own span in both places where
  // it is used.
  EXPECT_EQ(
      span_runs(out, names),
      "c[# [ : : core : : prelude : : v1 : : test ]] "
      "u[fn reads_config ( ) - > Result < ( ) , String > {] c[let body = async] "
      "u[{ load ( ) ? ; Ok ( ( ) ) }] c[;] p[my_rt] c[: : pin ! ( body ) ; let "
      "body : : : core : : pin : : Pin < & mut dyn : : core : : future : : Future < "
      "Output =] u[Result < ( ) , String >] c[> > = body ;] "
      "e[# [ cfg ( all ( ) ) ] { return] p[my_rt] s[: : runtime : : Builder : : "
      "new_current_thread ( ) . start_paused (] c[true] s[)] e[. enable_all ( ) .] "
      "s[build ( )] e[. expect ( \"Failed building the Runtime\" ) . block_on (] c[body] "
      "e[) ; } # [ cfg ( not ( all ( ) ) ) ] { : : core : : panic ! ( \"fell through checks\" "
      ") }] u[}]");
}

TEST(EntryGenerate, LocalFlavorGuardsOnTheUnstableFlag) {
  test::Source src("async fn main() {}");
  FinalConfig config;
  config.flavor = RuntimeFlavor::Local;
  // A second setting that names the crate, so the chain holds a path inside an argument as well as
  // at its head.
  config.unhandled_panic = UnhandledPanic(UnhandledPanic::ShutdownRuntime);
  TokenStream out = parse_knobs(parse_item(src), false, config);

  // The local flavor adds a guarded `compile_error` statement, puts the flag in both `cfg`
  // conditions and ends in `build_local` with a default argument. The builder itself is still
  // `new_current_thread`.
  EXPECT_TRUE(test::same_tokens(
      out,
      "fn main ( ) { let body = async { } ; "
      "# [ cfg ( not ( quarlo_unstable ) ) ] :: core :: compile_error ! ( \"The local runtime "
      "flavor is only available when `quarlo_unstable` is set.\" ) ; "
      "# [ cfg ( all ( quarlo_unstable ) ) ] { return quarlo :: runtime :: Builder :: "
      "new_current_thread ( ) . unhandled_panic ( quarlo :: runtime :: UnhandledPanic :: "
      "ShutdownRuntime ) . enable_all ( ) . build_local ( :: core :: default :: Default :: "
      "default ( ) ) . expect ( \"Failed building the Runtime\" ) . block_on ( body ) ; } "
      "# [ cfg ( not ( all ( quarlo_unstable ) ) ) ] { :: core :: panic ! ( \"fell through "
      "checks\" ) } }"));
  // No statements: both tail spans, and so `quarlo`, are the call site.
  SpanNames names{Span::call_site(), Span::call_site(), {{&src, 'u'}}};
  // With both tail spans at the call site, everything generated merges into one run after the
  // body's braces, and only the function's own tokens show `u`.
  EXPECT_EQ(span_runs(out, names),
            "u[fn main ( ) {] c[let body = async] u[{ }] c[; # [ cfg ( not ( quarlo_unstable ) "
            ") ] : : core : : compile_error ! ( \"The local runtime flavor is only available "
            "when `quarlo_unstable` is set.\" ) ; # [ cfg ( all ( quarlo_unstable ) ) ] { return "
            "quarlo : : runtime : : Builder : : new_current_thread ( ) . unhandled_panic ( "
            "quarlo : : runtime : : UnhandledPanic : : ShutdownRuntime ) . enable_all ( ) . "
            "build_local ( : : core : : default : : Default : : default ( ) ) . expect ( "
            "\"Failed building the Runtime\" ) . block_on ( body ) ; } # [ cfg ( not ( all ( "
            "quarlo_unstable ) ) ) ] { : : core : : panic ! ( \"fell through checks\" ) }] "
            "u[}]");
}

// The run from `return` to `enable_all` for one configuration, on a body
// whose last statement is `x`.
std::string builder_chain(const FinalConfig& config, const std::string& body = "x") {
  // The body can be replaced by the caller, but the text searches below rely on it containing
  // neither `{ return ` nor `. expect`.
  test::Source src("async fn f() { " + body + " }");
  TokenStream out = parse_knobs(parse_item(src), false, config);
  std::string text = test::to_string(out);
  size_t from = text.find("{ return ");
  size_t to = text.find(". expect");
  // The offset of 2 drops the `{ ` before `return`, and the cut ends right before the `.` of `.
  // expect`. So `{ return q . expect` gives `return q ` with its trailing space, which is why the
  // expected chains end in one. If a marker is missing, the whole text comes back and shows in the
  // failure.
  return from == std::string::npos || to == std::string::npos
             ? text
             : text.substr(from + 2, to - from - 2);
}

TEST(EntryGenerate, FlavorsAndSettingsInFixedOrder) {
  struct Case {
    FinalConfig config;
    const char* chain;
  };
  // The initializers are positional: flavor, worker threads, start paused, crate path, unhandled
  // panic. An empty `{}` leaves that setting unset.
  FinalConfig multi{RuntimeFlavor::MultiThread, {}, {}, {}, {}};
  FinalConfig current{RuntimeFlavor::CurrentThread, {}, {}, {}, {}};
  FinalConfig local{RuntimeFlavor::Local, {}, {}, {}, {}};
  FinalConfig one_worker{RuntimeFlavor::MultiThread, 1, {}, {}, {}};
  // Unset and `false` differ: an explicit `false` must still be written as `start_paused ( false
  // )`.
  FinalConfig paused_off{RuntimeFlavor::CurrentThread, {}, false, {}, {}};
  // Two settings at once, to fix their order in the chain: `start_paused` comes before
  // `unhandled_panic`.
  FinalConfig both{RuntimeFlavor::Local, {}, true, {}, UnhandledPanic(UnhandledPanic::Ignore)};
  const Case cases[] = {
      {multi,
       "return quarlo :: runtime :: Builder :: new_multi_thread ( ) . enable_all ( ) . build ( ) "},
      {current,
       "return quarlo :: runtime :: Builder :: new_current_thread ( ) . enable_all ( ) . build ( "
       ") "},
      {FALLBACK_CONFIG,
       "return quarlo :: runtime :: Builder :: new_current_thread ( ) . enable_all ( ) . build ( "
       ") "},
      {local,
       "return quarlo :: runtime :: Builder :: new_current_thread ( ) . enable_all ( ) . "
       "build_local ( "
       ":: core :: default :: Default :: default ( ) ) "},
      {one_worker,
       "return quarlo :: runtime :: Builder :: new_multi_thread ( ) . worker_threads ( 1usize ) . "
       "enable_all ( ) . build ( ) "},
      {paused_off,
       "return quarlo :: runtime :: Builder :: new_current_thread ( ) . start_paused ( false ) . "
       "enable_all ( ) . build ( ) "},
      {both,
       "return quarlo :: runtime :: Builder :: new_current_thread ( ) . start_paused ( true ) . "
       "unhandled_panic ( quarlo :: runtime :: UnhandledPanic :: Ignore ) . enable_all ( ) . "
       "build_local ( :: core :: default :: Default :: default ( ) ) "},
  };
  for (const Case& c : cases) EXPECT_EQ(builder_chain(c.config), c.chain);
}

TEST(EntryGenerate, CratePathReplacesEveryQuarlo) {
  // A path with a leading `::` and two segments, to show that the whole path is spliced in rather
  // than a single identifier.
  test::Source path(":: some_lib :: rt");
  FinalConfig config{RuntimeFlavor::CurrentThread,
                     {},
                     {},
                     path.tokens(),
                     UnhandledPanic(UnhandledPanic::ShutdownRuntime)};
  test::Source src("async fn t() { }");
  // Generated as a test, because only that form contains the `pin !` call, one of the three places
  // checked for the path.
  TokenStream out = parse_knobs(parse_item(src), true, config);
  std::string text = test::to_string(out);
  // The search for leftovers covers the entire output, while the checks after it confirm that the
  // path really stands where the default name would be.
  EXPECT_EQ(text.find("quarlo"), std::string::npos) << text;
  EXPECT_NE(text.find(":: some_lib :: rt :: pin ! ( body )"), std::string::npos) << text;
  EXPECT_NE(text.find("return :: some_lib :: rt :: runtime :: Builder :: new_current_thread"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("unhandled_panic ( :: some_lib :: rt :: runtime :: UnhandledPanic :: "
                      "ShutdownRuntime )"),
            std::string::npos)
      << text;
}

TEST(EntryGenerate, TailSpansFollowTheLastStatement) {
  struct Case {
    const char* body;
    const char* start;  // text of the tail start span's token
    const char* end;
  };
  // In `a; b;` the last statement is `b ;`, giving `b` and `;`. In `;;` the last statement is a
  // lone `;`, so one tree supplies both spans. A group counts as one tree, so its text is the
  // whole group.
  const Case cases[] = {
      {"x", "x", "x"},                               // one tree: both spans the same
      {"(a, b)", "(a, b)", "(a, b)"},                // a lone group
      {"let y = 1; loop { y; }", "loop", "{ y; }"},  // ends in a group
      {"a; b;", "b", ";"},                           // ends with `;`
      {";;", ";", ";"},
  };
  for (const Case& c : cases) {
    test::Source src(std::string("async fn f() { ") + c.body + " }");
    TokenStream out = parse_knobs(parse_item(src), false, FALLBACK_CONFIG);
    // `# [ cfg ( all ( ) ) ]` opens the run block: its `#` has the end span;
    // `quarlo` inside `return …` has the start span.
    const TokenStream& fn_body = out.back().stream();
    // The call site serves as "not found": if the loop misses a token, the macro-made check below
    // fails.
    Span end = Span::call_site(), start = Span::call_site();
    for (size_t i = 0; i + 1 < fn_body.size(); ++i) {
      // Takes the first `#` only. The second `cfg` attribute, in front of the panic block, must
      // not replace it.
      if (fn_body[i].is_punct('#') && end == Span::call_site()) end = fn_body[i].span();
      // The size check comes before the two indexed reads. The `async` block is also a brace
      // group, but its first tree is not `return`, so it is passed over.
      if (fn_body[i].is_group(host::Delimiter::Brace) && fn_body[i].stream().size() > 1 &&
          fn_body[i].stream()[0].is_ident("return"))
        start = fn_body[i].stream()[1].span();
    }
    // Checked apart from the location, since a plain user span at the same place would give the
    // same text below.
    EXPECT_TRUE(start.is_macro_made() && end.is_macro_made()) << c.body;
    // `location` turns the macro-made span back into the place it was made at, which is what the
    // source can look up.
    EXPECT_EQ(src.text_of(start.location()), c.start) << c.body;
    EXPECT_EQ(src.text_of(end.location()), c.end) << c.body;
  }
}

// A function declared `-> !` gets the runtime call as its block's value, with
// no `return` and no `;`; every other return type keeps the `return` form.
TEST(EntryGenerate, NeverReturningFunctionGivesTheCallAsTheValue) {
  struct Case {
    const char* item;
    bool never;
  };
  // The never type is recognized through any nesting tried here: bare, in one none-delimited
  // group, or in two. The `Never` rows show that the type's tokens decide, not a similar name, and
  // the last row has no return type at all.
  const Case cases[] = {
      {"async fn main() -> ! { loop {} }", true},
      {"async fn main() -> « ! » { loop {} }", true},  // a `$t:ty` fragment
      {"async fn main() -> « « ! » » { loop {} }", true},
      {"async fn main() -> Never { loop {} }", false},
      {"async fn main() -> « Never » { loop {} }", false},
      {"async fn main() { loop {} }", false},
  };
  for (const Case& c : cases) {
    test::Source src(c.item);
    std::string text = test::to_string(parse_knobs(parse_item(src), false, FALLBACK_CONFIG));
    // The call is the same in both forms, so it is written once and the rows differ only in what
    // surrounds it.
    std::string call =
        "quarlo :: runtime :: Builder :: new_current_thread ( ) . enable_all ( ) . build ( ) . "
        "expect ( \"Failed building the Runtime\" ) . block_on ( body )";
    // The opening `cfg` attribute is part of the searched text, which ties the match to the run
    // block, and the closing brace proves that nothing follows the call.
    std::string block = c.never ? "# [ cfg ( all ( ) ) ] { " + call + " }"
                                : "# [ cfg ( all ( ) ) ] { return " + call + " ; }";
    EXPECT_NE(text.find(block), std::string::npos) << c.item << "\n" << text;
  }
}

TEST(EntryGenerate, SignatureLosesOnlyAsync) {
  struct Case {
    const char* item;
    bool is_test;
    const char* head;  // the output up to the body group
  };
  // The first row has every kind of qualifier around `async`, plus generics and a where clause, so
  // a part dropped or moved along with the keyword would show.
  const Case cases[] = {
      {"#[inline] pub(crate) const async unsafe extern \"C\" fn f<T: Copy>(x: T) -> T where T: "
       "Send { x }",
       false,
       "# [ inline ] pub ( crate ) const unsafe extern \"C\" fn f < T : Copy > ( x : T ) -> T "
       "where T : Send"},
      {"async fn t() -> impl Sized { 1 }", true,
       "# [ :: core :: prelude :: v1 :: test ] fn t ( ) -> impl Sized"},
      {"async fn main() -> Result<(), E> { Ok(()) }", false, "fn main ( ) -> Result < ( ) , E >"},
  };
  for (const Case& c : cases) {
    test::Source src(c.item);
    TokenStream out = parse_knobs(parse_item(src), c.is_test, FALLBACK_CONFIG);
    TokenStream head = out;
    // The body is a single group at the end, so removing one tree leaves exactly the attributes
    // and the signature.
    head.truncate(head.size() - 1);
    EXPECT_EQ(test::to_string(head), c.head);
  }
}

TEST(EntryGenerate, TestFutureTypeComesFromTheReturnType) {
  struct Case {
    const char* item;
    const char* output;  // what follows `Output =`
  };
  // A missing return type and a written `()` must give the same output type. An `impl` type is
  // copied as it stands.
  const Case cases[] = {
      {"async fn t() {}", "( ) >> = body ;"},
      {"async fn t() -> () {}", "( ) >> = body ;"},
      {"async fn t() -> impl Future<Output = u8> {}", "impl Future < Output = u8 > >> = body ;"},
  };
  for (const Case& c : cases) {
    test::Source src(c.item);
    TokenStream out = parse_knobs(parse_item(src), true, FALLBACK_CONFIG);
    // Only the body is searched. In the last row the header has an `Output = ` of its own, which
    // would otherwise be found first.
    std::string text = test::to_string(out.back().stream());
    size_t at = text.find("Output = ");
    ASSERT_NE(at, std::string::npos) << text;
    // `Output = ` is 9 characters long, so the comparison starts at the type itself. It takes only
    // as many characters as expected, leaving the rest of the body out.
    EXPECT_EQ(text.substr(at + 9, std::string(c.output).size()), c.output) << c.item;
  }
  // Main functions use the plain form whatever they return.
  test::Source src("async fn main() -> u8 { 1 }");
  std::string text = test::to_string(parse_knobs(parse_item(src), false, FALLBACK_CONFIG));
  // Covers both the `pin !` call and the `Pin` type's module path, which a main function's output
  // must not contain.
  EXPECT_EQ(text.find("pin"), std::string::npos) << text;
}

}  // namespace
}  // namespace quarlo::entry
