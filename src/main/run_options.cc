// The options read from the environment.
#include "main/run_options.h"

#include <charconv>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace {

constexpr const char* THREADS_VARIABLE = "PRAY_RESURRECT_THREADS";

}  // namespace

RunOptions options_from_environment() {
  RunOptions options;
  if (const char* setting = std::getenv(THREADS_VARIABLE); setting != nullptr) {
    const std::string_view text(setting);
    std::size_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Both checks are needed: "4x" parses as 4 without an error but stops before the end, while
    // "", "-1" and an overflowing number set the error. Each leaves `threads` at 0.
    if (error == std::errc{} && end == text.data() + text.size()) options.threads = parsed;
  }
  return options;
}
