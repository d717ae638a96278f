// RunError, the failure that ends a run with the "Error: " report, and
// Status, a step's success or its RunError. Every layer may include this.
#ifndef PRAY_RESURRECT_MAIN_RUN_ERROR_H_
#define PRAY_RESURRECT_MAIN_RUN_ERROR_H_

#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "parsers/bytes.h"
#include "parsers/expected.h"
#include "parsers/parse_failure.h"

/// The message of every failure to get memory.
inline constexpr std::string_view OUT_OF_MEMORY_MESSAGE = "out of memory";

/// Holds exactly one source and never wraps a further cause; the run
/// outcome turns it into the report's text (report_message).
class RunError {
 public:
  /// An errno value (on Windows a Win32 error code) from a failed read or write.
  struct OsError {
    int code;
  };
  /// A compressor's own description of why it failed.
  struct CompressorFailure {
    std::string text;
  };
  /// A failed format check and the bytes it was made on, whose list the
  /// report renders as it is written.
  struct FormatFailure {
    ParseFailureKind kind;
    Bytes input;
  };
  struct FixedMessage {
    std::string text;
  };
  using Source = std::variant<OsError, CompressorFailure, FormatFailure, FixedMessage>;

  static RunError from_os_error(int code) { return RunError(OsError{code}); }
  static RunError from_compressor_failure(std::string text) {
    return RunError(CompressorFailure{std::move(text)});
  }
  static RunError from_message(std::string text) {
    return RunError(FixedMessage{std::move(text)});
  }
  static RunError from_format(ParseFailure failure) {
    return RunError(FormatFailure{failure.kind, std::move(failure.input)});
  }
  static RunError out_of_memory() { return from_message(std::string(OUT_OF_MEMORY_MESSAGE)); }

  /// Whether this is the failure of a run that memory ran out for, which the
  /// same work may get past once others have let go of theirs.
  bool is_out_of_memory() const {
    const auto* fixed = std::get_if<FixedMessage>(&source_);
    return fixed != nullptr && fixed->text == OUT_OF_MEMORY_MESSAGE;
  }

  const Source& source() const { return source_; }

 private:
  explicit RunError(Source source) : source_(std::move(source)) {}

  Source source_;
};

/// Success, or the RunError that ended the run.
using Status = Expected<void, RunError>;

#endif  // PRAY_RESURRECT_MAIN_RUN_ERROR_H_
