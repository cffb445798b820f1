// What `abort_macro` throws: the message of an expansion stopped on purpose,
// caught where the call is answered.
#pragma once

#include <string>

namespace quarlo::host {

struct MacroAbort {
  std::string message;
};

}  // namespace quarlo::host
