// How a run ends: RunError, the one value that carries a run's failure up
// to finish_run; the report that a failure ends in; and the exit codes.
#ifndef PRAY_RESURRECT_MAIN_RUN_OUTCOME_H_
#define PRAY_RESURRECT_MAIN_RUN_OUTCOME_H_

#include <cstdint>
#include <string_view>
#include <variant>

#include "main/failures.h"
#include "main/stream_io.h"
#include "parsers/bytes.h"
#include "parsers/expected.h"
#include "parsers/format_error.h"
#include "parsers/pray_file.h"
#include "parsers/zlib_codec.h"

inline constexpr int SUCCESS_EXIT_CODE = 0;
/// After the "Error: " report.
inline constexpr int ERROR_EXIT_CODE = 1;
/// After the fatal report.
inline constexpr int FATAL_EXIT_CODE = 101;

/// Which reader found a wrong tag: the PRAY container's, whose failure is
/// NotPrayFile, or the creature archive's, NotCreatureArchive.
enum class FormatSource { PrayContainer, CreatureArchive };

/// A failure whose row names no payload, made only from a constant: a
/// failure that carries a payload cannot be made without it. (clang 14
/// checks this in a function, not in a namespace's variable.)
class PlainFailure {
 public:
  /// Implicit, so that a constant Failure passes where one is wanted.
  consteval PlainFailure(Failure failure) : failure_(failure) {
    // Not a constant expression, so that such a failure does not build.
    if (failure_row(failure).payload != Payload::None) throw "this failure carries a payload";
  }
  constexpr Failure failure() const { return failure_; }

 private:
  Failure failure_;
};

/// One failure, with its payload (Payload); it never wraps a further cause.
/// Making one allocates nothing: its texts are static, and a wrong tag's
/// failure takes over the buffer it was found in.
class RunError {
 public:
  explicit RunError(PlainFailure failure);
  /// `code` is an errno value, on Windows a Win32 error code.
  static RunError os_error(int code);
  static RunError failed_printing(int code);
  /// An empty input to the PRAY reader is EmptyFile, and a file whose
  /// first bytes tell what else it is, that file's failure.
  static RunError wrong_tag(FormatSource source, Bytes input);
  /// A block whose header no block has, by its type and its name, is
  /// BlockHeaderDamaged.
  static RunError cut_short(const CutShortBlock& block);
  /// `detail` must outlive the run (a static text).
  static RunError compression_failed(std::string_view detail);

  Failure failure() const { return failure_; }
  const FailureRow& row() const { return failure_row(failure_); }
  bool is_fatal() const { return row().fatal; }
  /// The payload, of the kind the failure's row names; reading another
  /// kind is a fault of the caller.
  int os_error_code() const { return std::get<SystemErrorCode>(payload_).code; }
  /// The error code where the payload is one, otherwise 0.
  int os_error_code_or_zero() const {
    const SystemErrorCode* code = std::get_if<SystemErrorCode>(&payload_);
    return code != nullptr ? code->code : 0;
  }
  ByteView format_input() const { return std::get<Bytes>(payload_); }
  const CutShortBlock& cut_short() const { return std::get<CutShortBlock>(payload_); }
  std::string_view detail() const { return std::get<std::string_view>(payload_); }

 private:
  struct SystemErrorCode {
    int code;
  };
  /// In the order of Payload.
  using PayloadValue =
      std::variant<std::monostate, Bytes, CutShortBlock, std::string_view, SystemErrorCode>;

  RunError(Failure failure, PayloadValue payload);

  Failure failure_;
  PayloadValue payload_;
};

/// Success, or the RunError that ended the run.
using Status = Expected<void, RunError>;

/// What set the limit that a decoder stopped at: the largest size a 32-bit
/// size field describes, or the room the run's memory budget leaves.
enum class DecodeLimit { SizeField, Budget };

/// The run's failure for a failure of the formats: the one place where
/// their kinds become the run's. A Tag failure's bytes are `read`, the whole
/// input of the call that failed, which it takes over without a copy;
/// `source` says which reader that was. Data that a decoder stopped at its
/// limit is too large for a size field, or more than the budget leaves room
/// for, as `limit` says.
RunError run_error_for(const FormatError& error, Bytes read = {},
                       FormatSource source = FormatSource::PrayContainer,
                       DecodeLimit limit = DecodeLimit::SizeField);

/// Writes what follows the report's text of `error`: its payload, as the
/// report renders it (Payload::None writes nothing).
void write_payload(BufferedOutput& out, const RunError& error);

/// Writes the message of `error`, its report without the frame and the
/// line end, to `out`. It is rendered as it is written, allocating nothing
/// but the system's description of an error code, so that running out of
/// memory cannot cut it short, however large the input it lists.
void write_message(BufferedOutput& out, const RunError& error);

/// Writes the report of a failed run to standard error and returns the exit
/// code the process ends with: the fatal report and 101 for a damaged
/// stream or text that could not be printed, otherwise "Error: ", the
/// message and 1. A report that cannot be written is itself fatal.
int finish_run(ProcessStreams& streams, const Status& result);

#endif  // PRAY_RESURRECT_MAIN_RUN_OUTCOME_H_
