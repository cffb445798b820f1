// A stand-in for the compiler on the C ABI's side: it hands streams to the
// core as token records, gives every group a handle and serves a group's
// records when the core asks for them, as the compiler bridge does. Used by
// the fuzzers (which also check what it was asked) and the engine benchmark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/ffi.h"
#include "host/tokens.h"

namespace quarlo::test {

class RecordHost {
 public:
  // How a group's records are answered: built once, when the stream is
  // added, so that answering costs nothing (the benchmark); or built again
  // into a new buffer for every request, so that a core that kept an
  // earlier answer reads freed memory, which the address sanitizer reports
  // (the fuzzers).
  enum class Answers { Prepared, Fresh };

  // When `refuse_open_at` is n > 0, the n-th request to open a group is
  // refused, as a broken bridge would.
  explicit RecordHost(Answers answers, size_t refuse_open_at = 0);
  RecordHost(const RecordHost&) = delete;
  RecordHost& operator=(const RecordHost&) = delete;

  // The records of `stream`, valid as long as the host; every group in it
  // gets a handle. The stream must outlive the host.
  QuarloInStream add(const host::TokenStream& stream);

  // The `QuarloOpenGroup` of the C ABI; `context` is the host.
  static int open_group(void* context, uint32_t handle, QuarloInStream* out);

  // The group that `handle` names; null for a handle never given out.
  const host::TokenTree* group(uint32_t handle) const;
  size_t opened() const { return opened_; }
  bool refused() const { return refused_; }
  // The core asked for a handle that was never given out.
  bool asked_unknown() const { return asked_unknown_; }

 private:
  std::vector<QuarloInToken> records(const host::TokenStream& stream);

  Answers answers_;
  size_t refuse_open_at_;
  std::vector<const host::TokenTree*> groups_;  // by handle; 0 names none
  std::vector<std::vector<QuarloInToken>> kept_;
  std::vector<size_t> prepared_;  // by handle: the group's records in `kept_`
  std::vector<QuarloInToken> answer_;
  size_t opened_ = 0;
  bool refused_ = false;
  bool asked_unknown_ = false;
};

}  // namespace quarlo::test
