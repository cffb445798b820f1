// Loads the macro library that rustc linked for Windows (a DLL) the way
// rustc loads a macro crate, and calls the C++ core through it: one macro
// call that expands and one that aborts, whose exception is thrown and caught
// inside the DLL by the C++ runtime linked into it. Prints what it checked;
// exits non-zero on the first thing that differs.
//
//   load_macros.exe PATH\quarlo_macros.dll
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/ffi.h"
#include "src/macro_rows.h"

namespace {

using Expand = decltype(&quarlo_expand);
using FreeOutput = decltype(&quarlo_free_output);

int fail(const std::string& what) {
  std::fprintf(stderr, "load_macros: %s\n", what.c_str());
  return 1;
}

QuarloInToken ident(const char* text) { return {QUARLO_IDENT, 0, 0, 0, text, std::strlen(text)}; }

QuarloInToken group(uint8_t delimiter, uint32_t handle) {
  return {QUARLO_GROUP, delimiter, 0, handle, nullptr, 0};
}

// Every group of the inputs here is empty.
int32_t open_empty_group(void*, uint32_t, QuarloInStream* out) {
  *out = QuarloInStream{nullptr, 0};
  return 0;
}

// Every record here carries its text.
int32_t no_leaf_text(void*, uint32_t, QuarloLeafTextOut*) { return 1; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return fail("usage: load_macros.exe PATH\\quarlo_macros.dll");
  HMODULE library = LoadLibraryA(argv[1]);
  if (library == nullptr)
    return fail("LoadLibrary failed: error " + std::to_string(GetLastError()));
  // Through the type that matches every function type, to the one the
  // header declares.
  auto expand = reinterpret_cast<Expand>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, "quarlo_expand")));
  auto free_output = reinterpret_cast<FreeOutput>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, "quarlo_free_output")));
  if (expand == nullptr || free_output == nullptr)
    return fail("the library exports no quarlo_expand or quarlo_free_output");
  std::printf("loaded %s\n", argv[1]);

  // `#[main] async fn main() {}`
  QuarloInToken item[] = {ident("async"), ident("fn"), ident("main"), group(QUARLO_PARENTHESIS, 1),
                          group(QUARLO_BRACE, 2)};
  QuarloOutput out{};
  int32_t status =
      expand(quarlo::ROW_MAIN, QuarloInStream{nullptr, 0}, QuarloInStream{item, 5},
             QuarloUnicodeVersion{15, 0, 0}, nullptr, &open_empty_group, &no_leaf_text, &out);
  if (status != QUARLO_OK || out.len == 0)
    return fail("the main macro gave status " + std::to_string(status) + " and " +
                std::to_string(out.len) + " records");
  std::printf("main: %zu records, %zu bytes of text\n", out.len, out.text_len);
  free_output(&out);

  // The output-enum helper of `select!` on input that no `select!` makes: an
  // abort.
  QuarloInToken args[] = {ident("x")};
  out = QuarloOutput{};
  status =
      expand(quarlo::ROW_DECLARE_OUTPUT_ENUM, QuarloInStream{args, 1}, QuarloInStream{nullptr, 0},
             QuarloUnicodeVersion{15, 0, 0}, nullptr, &open_empty_group, &no_leaf_text, &out);
  const std::string message = out.message ? std::string(out.message, out.message_len) : "";
  if (status != QUARLO_ABORT || message != "unexpected macro input")
    return fail("the abort gave status " + std::to_string(status) + " and message '" + message +
                "'");
  std::printf("abort: \"%s\"\n", message.c_str());
  free_output(&out);
  return 0;
}
