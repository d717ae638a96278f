#ifndef PRAY_RESURRECT_MAIN_RUN_OUTCOME_H_
#define PRAY_RESURRECT_MAIN_RUN_OUTCOME_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "parsers/expected.h"
#include "parsers/parse_failure.h"

/// The failure that ends a run with the "Error: " report and exit status 1.
class RunError {
 public:
  /// An I/O failure reported by the operating system as an errno value (on
  /// Windows a Win32 error code).
  static RunError from_os_error(int code);
  /// An I/O failure that carries its own text instead of an error code.
  static RunError from_io_text(std::string text);
  /// A failure described by a fixed text.
  static RunError from_message(std::string text);
  /// A failed format check, with its byte list already rendered.
  static RunError from_format(ParseFailureKind kind, std::string byte_list);

  /// The text that follows "Error: " in the report.
  std::string message() const;

 private:
  /// An errno value (Win32 error code) from a failed read or write.
  struct OsError {
    int code;
  };
  /// An I/O failure's own description.
  struct IoText {
    std::string text;
  };
  /// A failed format check and the rendered bytes it was made on.
  struct FormatFailure {
    ParseFailureKind kind;
    std::string byte_list;
  };
  /// A constant description.
  struct FixedMessage {
    std::string text;
  };
  /// Exactly one of the above.
  using Source = std::variant<OsError, IoText, FormatFailure, FixedMessage>;

  /// Use the named constructors.
  explicit RunError(Source source) : source_(std::move(source)) {}

  /// What caused the failure.
  Source source_;
};

/// Success, or the RunError that ended the run.
using Status = Expected<void, RunError>;

/// Exit status after a successful run.
inline constexpr int EXIT_SUCCESS_STATUS = 0;
/// Exit status after the "Error: " report.
inline constexpr int EXIT_ERROR_STATUS = 1;
/// Exit status after a fatal stop.
inline constexpr int EXIT_FATAL_STATUS = 101;

/// "Broken pipe (os error 32)": the system's description and the code.
std::string describe_os_error(int code);

/// Turns a failed format check into the RunError that reports it.
RunError render_parse_failure(const ParseFailure& failure);

/// Writes the report for a failed run and returns the process exit status.
int finish_run(const Status& result);

/// Writes `text` to standard error. A failed write is a fatal stop; a
/// standard error that is not open at all takes it without failure.
void print_to_stderr(std::string_view text);

/// Writes the fatal report with `message` and ends the process with 101.
[[noreturn]] void fatal_stop(std::string_view message);

/// Ends the process with the "Error: " report with `message` and exit
/// status 1, for a limit of the run reached deep inside a step: data that
/// decodes past the cap, or memory running out.
[[noreturn]] void limit_stop(std::string_view message);

/// Ends the process with the "Error: " report for exhausted memory.
[[noreturn]] void out_of_memory_stop();

/// Ends the process as out_of_memory_stop does when the system could never
/// give the process `bytes` more than it holds now. Where memory is promised
/// before it is used (Linux), such a buffer would otherwise get the process
/// killed as it is filled instead of reported; in WebAssembly, one past the
/// module's reach could not even be asked for; elsewhere allocating it fails.
void ensure_memory_for(std::uint64_t bytes);

#endif  // PRAY_RESURRECT_MAIN_RUN_OUTCOME_H_
