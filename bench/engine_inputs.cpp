// Source texts of the engine benchmarks' inputs.
#include "bench/engine_inputs.h"

namespace quarlo::bench {

// Builds Rust source as plain strings, which the benchmarks lex before their timed loops start.
// The typical texts are fixed; the others repeat a fragment as often as their argument asks, so an
// input grows without changing shape. nested_main gets its bulk from the recursive nested_block,
// whose text it repeats as whole statements.
std::string typical_test() {
  return R"(async fn sums_three_values() {
    let client = connect("localhost", 8080).await;
    let total = client.sum(&[1, 2, 3]).await;
    let expected: i32 = [1, 2, 3].iter().sum();
    assert_eq!(total, expected, "sum of {:?}", client);
})";
}

std::string typical_main_args() { return R"(flavor = "current_thread", start_paused = true)"; }

std::string typical_main() {
  return R"(async fn main() {
    let config = load_config("app.toml").await;
    let server = Server::bind(config.address).await;
    let workers = config.workers.unwrap_or(4);
    println!("listening on {} with {} workers", server.address(), workers);
})";
}

std::string statements_main(size_t statements) {
  std::string text = "async fn serve() {\n";
  for (size_t i = 0; i < statements; ++i) text += "    let x = step(x, 1);\n";
  text += "}\n";
  return text;
}

std::string select_branches(size_t branches) {
  std::string text = "(";
  // The blank keeps the branches apart: without it two of them would lex as the single identifier
  // `__`.
  for (size_t i = 0; i < branches; ++i) text += " _";
  text += " )";
  return text;
}

namespace {

// A block folding its children into `a`, `depth` levels deep, two per level.
void nested_block(std::string& out, int depth) {
  if (depth == 0) {
    out += "{ let t = a ^ 3; a = a.wrapping_add(t); }";
    return;
  }
  out += "{ let mut b = a; ";
  nested_block(out, depth - 1);
  out += ' ';
  nested_block(out, depth - 1);
  out += " if b > 7 { b -= 1; } else { b += 2; } a = a.wrapping_add(b); }";
}

}  // namespace

std::string nested_main(size_t tokens) {
  std::string statement = "a = { let mut a = a; ";
  // Each level holds two blocks of the next, so depth 6 gives 64 innermost blocks inside 63
  // others.
  nested_block(statement, 6);
  statement += " a };\n";
  // Tokens in one statement, groups counted as one each.
  const size_t per_statement = 3432;
  std::string text = "async fn main() {\n    let mut a: u64 = 1;\n";
  // The division rounds down to whole statements: 250000 / 3432 appends 72, and anything below
  // 3432 leaves just the `let`.
  for (size_t n = 0; n < tokens / per_statement; ++n) text += "    " + statement;
  text += "}\n";
  return text;
}

}  // namespace quarlo::bench
