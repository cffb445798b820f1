// Source texts of the engine benchmarks' inputs, generated to a size.
#pragma once

#include <cstddef>
#include <string>

namespace quarlo::bench {

// An `async fn` test of about 60 tokens, as users write them.
std::string typical_test();
// `flavor = "current_thread", start_paused = true`.
std::string typical_main_args();
// An `async fn main` of about 60 tokens.
std::string typical_main();
// `async fn serve() { … }` with `statements` top-level statements.
std::string statements_main(size_t statements);
// A parenthesis group of `branches` `_` tokens, as `select!` passes it.
std::string select_branches(size_t branches);
// `async fn main() { … }` holding about `tokens` tokens in nested blocks.
std::string nested_main(size_t tokens);

}  // namespace quarlo::bench
